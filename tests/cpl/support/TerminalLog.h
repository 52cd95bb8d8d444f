#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxt::test {

// A pseudo-terminal whose lines are collected as a program writes them: a program that
// buffers what it writes to a file writes a terminal line by line. Raw mode, so the lines
// arrive as written.
class TerminalLog {
 public:
  TerminalLog();
  ~TerminalLog();
  TerminalLog(const TerminalLog&) = delete;
  TerminalLog& operator=(const TerminalLog&) = delete;

  // The terminal's name for the writer; empty when none could be opened.
  const std::string& Path() const { return path_; }
  std::vector<std::string> Lines() const;

 private:
  void Read();

  int master_ = -1;
  int slave_ = -1;  // held open, so the reader never sees the writer's close as an error
  std::string path_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string partial_;
  std::thread reader_;
};

}  // namespace vxt::test
