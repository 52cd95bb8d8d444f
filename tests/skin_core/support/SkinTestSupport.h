#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "skin/core/SkinLog.h"

namespace vxt::test {

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as the skin engine takes it: with a trailing separator.
  std::string Folder() const { return path_.string() + "/"; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Holds the shared skin log empty for a test, so entries of one test never reach another.
class LogFixture {
 public:
  LogFixture() { log_->Clear(); }
  ~LogFixture() { log_->Clear(); }
  skin::CPXSkinLog& Log() { return *log_; }
  std::vector<std::int32_t> Codes() const;

 private:
  skin::SkinLogReference log_;
};

}  // namespace vxt::test
