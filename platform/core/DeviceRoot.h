#pragma once
#include <filesystem>

namespace vxt::platform {

// The root of the trees in which devices are looked up (the hidraw class, the sound cards,
// the device nodes): VXT_DEVICE_ROOT, default "/". The virtual console serves its own tree
// there; the code that reads it is the same as for the system's.
std::filesystem::path deviceRoot();

}  // namespace vxt::platform
