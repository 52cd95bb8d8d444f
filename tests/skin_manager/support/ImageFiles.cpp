// The image file writers of the skin image tests, built into these tests too.
#include "skin_image/support/ImageFiles.cpp"
