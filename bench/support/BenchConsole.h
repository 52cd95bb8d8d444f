#pragma once
#include <filesystem>

#include "bench/support/BenchFolder.h"

namespace vxt::bench {

// A virtual console in a private runtime folder (bench/support/BenchFolder.h) for one benchmark run, with this
// process's environment pointing at it (as `vxt-console env` would) until it is stopped.
class BenchConsole {
 public:
  explicit BenchConsole(const char* consoleProgram);
  ~BenchConsole();
  BenchConsole(const BenchConsole&) = delete;
  BenchConsole& operator=(const BenchConsole&) = delete;

  bool running() const { return running_; }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path controlSocket() const { return root_ / "control.sock"; }

 private:
  BenchFolder runtime_;
  std::filesystem::path root_;
  bool running_ = false;
};

}  // namespace vxt::bench
