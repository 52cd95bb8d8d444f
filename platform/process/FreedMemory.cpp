#include "platform/process/FreedMemory.h"

#include <malloc.h>

namespace vxt::platform {

void returnFreedMemory() { ::malloc_trim(0); }

void mapLargeAllocations() { ::mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

}  // namespace vxt::platform
