#pragma once
// A file of this fuzzer process that each input is written to, for readers that take a
// path. It lives in /dev/shm when there is one, so the writes stay in memory, and is
// removed when the process exits normally.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vxt::fuzz {

class ScratchFile {
 public:
  // `extension` (".bmp") ends the name, for readers that choose by it.
  explicit ScratchFile(const char* stem, const char* extension = "") {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path_ = base / (std::string(stem) + "-" + std::to_string(::getpid()) + extension);
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();
    return path_;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vxt::fuzz
