#include "platform/process/FreedMemory.h"

#include <malloc.h>

namespace vxt::platform {

void returnFreedMemory() { ::malloc_trim(0); }

}  // namespace vxt::platform
