#pragma once

namespace vxt::platform {

// Gives the heap's free pages back to the system. The allocator keeps what a burst of
// large temporary buffers (a skin load's pixel stores) freed; without this it would stay
// resident for the life of the process.
void returnFreedMemory();

}  // namespace vxt::platform
