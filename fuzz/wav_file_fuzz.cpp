// Feeds arbitrary bytes to the sound effect reader, as a header and, written to a file
// once per input, as a whole file. A header that parses must be rebuilt byte for byte by
// makeWavHeader except for the two chunk sizes it computes itself; a file that reads
// must carry exactly the samples that follow its header, no more than it claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ScratchFile.h"
#include "api/WavFile.h"

using vxt::api::kWavHeaderSize;

namespace {

constexpr size_t kMinimumSampleBytes = 44;

bool sameExceptChunkSizes(const uint8_t* a, const uint8_t* b) {
  for (size_t i = 0; i < kWavHeaderSize; ++i) {
    const bool chunkSize = (i >= 4 && i < 8) || (i >= 16 && i < 20);
    if (!chunkSize && a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vxt::fuzz::ScratchFile file("vxt-wav-fuzz");
  uint32_t claimed = 0;
  const auto format = vxt::api::parseWavHeader({data, size}, claimed);
  if (format && !sameExceptChunkSizes(vxt::api::makeWavHeader(*format, claimed).data(), data)) std::abort();

  const auto sound = vxt::api::readWavFile(file.write(data, size));
  const size_t expected = format ? std::min<size_t>(claimed, size - kWavHeaderSize) : 0;
  if (sound.has_value() != (format && expected >= kMinimumSampleBytes)) std::abort();
  if (!sound) return 0;
  if (std::memcmp(sound->header.data(), data, kWavHeaderSize) != 0) std::abort();
  if (sound->data.size() != expected || !std::equal(sound->data.begin(), sound->data.end(), data + kWavHeaderSize))
    std::abort();
  return 0;
}
