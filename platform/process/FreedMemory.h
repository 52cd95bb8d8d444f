#pragma once

namespace vxt::platform {

// Gives the heap's free pages back to the system. The allocator keeps what a burst of
// large temporary buffers (a skin load's pixel stores) freed; without this it would stay
// resident for the life of the process.
void returnFreedMemory();

// Serves every allocation of 128 KiB or more from a mapping of its own, given back to the
// system when freed. The allocator otherwise raises that bound to the largest block freed
// so far, so that after a skin load's first picture the next file buffers come from the
// heap and part of them stays resident. Called once, before the program allocates much.
void mapLargeAllocations();

}  // namespace vxt::platform
