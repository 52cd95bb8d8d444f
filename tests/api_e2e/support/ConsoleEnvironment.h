#pragma once
#include <filesystem>
#include <string>

namespace vxt::test {

// A new private folder from a mkdtemp pattern; empty when it cannot be made.
std::filesystem::path makeTempDir(const char* pattern);

// Sets the NAME='value' lines of `vxt-console env` in this process's environment, the
// values unquoted as a shell reads them.
void applyEnvironment(const std::string& text);

// Points both hives into the console root alone, so that a test neither reads an
// installed machine hive nor writes the user's own settings.
void isolateHives(const std::filesystem::path& root);

}  // namespace vxt::test
