#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vxt::test {

// Points XDG_RUNTIME_DIR at a fresh temporary folder for the lifetime of the object, so
// that the named objects of a test (and of the children it forks) are its own.
class TempRuntimeDir {
 public:
  TempRuntimeDir() {
    char tmpl[] = "/tmp/vxt-runtime-XXXXXX";
    base_ = ::mkdtemp(tmpl);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }
  ~TempRuntimeDir() {
    if (old_)
      ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  TempRuntimeDir(const TempRuntimeDir&) = delete;
  TempRuntimeDir& operator=(const TempRuntimeDir&) = delete;

  // The folder the named objects live in (<XDG_RUNTIME_DIR>/velmora once created).
  std::filesystem::path objects() const { return base_ / "velmora"; }

 private:
  std::filesystem::path base_;
  std::optional<std::string> old_;
};

}  // namespace vxt::test
