// The skin core tests' helpers (temporary folders, the log fixture), built into these tests too.
#include "skin_core/support/SkinTestSupport.cpp"
