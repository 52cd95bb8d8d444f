#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

// A program started with its stdin and stdout on pipes (stderr stays the test's), in the
// test's environment plus `extraEnv` ("NAME=VALUE"). The destructor kills and reaps it.
class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {});
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return pid_ > 0; }
  bool writeLine(const std::string& line);
  void closeInput();
  // The next line without its newline; nullopt on end of output or time-out.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  // Everything up to the end of the output.
  std::optional<std::string> readAll(std::chrono::milliseconds timeout);
  // The exit code, or nullopt when it did not exit normally within `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void kill();
  // Asks it to stop, as a logout does (SIGTERM).
  void terminate();

 private:
  bool fill(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool eof_ = false;
  std::string buffered_;
};

struct ProgramOutput {
  std::optional<int> exitCode;  // nullopt: did not end in time, or not normally
  std::string out;
};

// Runs a program to its end with no input and collects its standard output.
ProgramOutput runProgram(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60),
                         const std::vector<std::string>& extraEnv = {});

}  // namespace vxt::test
