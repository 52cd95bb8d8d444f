#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vxt::bench {

// A new private folder for one benchmark run, under the root for temporary files that the
// user chose (TMPDIR, else /tmp); removed with its contents when the object goes.
class BenchFolder {
 public:
  explicit BenchFolder(const char* name = "vxt-bench") {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(name) + "-XXXXXX")).string();
    if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vxt::bench
