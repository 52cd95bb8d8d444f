/*
 * Backs the tests with scoped resources: constructors make a folder or change an environment
 * variable, destructors undo it, and the log fixture turns the shared log's entries into a list of
 * codes.
 */
#include "skin_core/support/SkinTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vxt::test {

TempFolder::TempFolder() {
  // mkdtemp replaces the six X characters in place, so the string must be writable and afterwards
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vxt-skin-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& text) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file << text;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The old value is copied before the change, because setenv may invalidate the pointer from
  // getenv.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

std::vector<std::int32_t> LogFixture::Codes() const {
  std::vector<std::int32_t> codes;
  for (const skin::SkinLogEntry& entry : log_->Entries()) codes.push_back(entry.code);
  return codes;
}

}  // namespace vxt::test
