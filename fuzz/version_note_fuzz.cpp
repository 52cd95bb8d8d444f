// Feeds arbitrary bytes to the version note reader, from memory and, written to a file
// once per input, from the file: both must find the same version or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ScratchFile.h"
#include "platform/process/VersionNote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vxt::fuzz::ScratchFile file("vxt-note-fuzz");
  const auto fromMemory = vxt::platform::parseVersionNote({data, size});
  if (fromMemory != vxt::platform::readVersionNote(file.write(data, size))) std::abort();
  return 0;
}
