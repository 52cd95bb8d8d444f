#include "api_e2e/support/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vxt::test {

namespace {

// An inherited entry gives way to an extra one of the same name. The comparison includes the '=',
// so "A=1" replaces "A=0" but leaves "AB=2" alone.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// null at the end is what posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

// Both pipes are close-on-exec, so the child gets just the two ends that dup2 puts on 0 and 1. A
// stray copy of a write end would keep the reader from ever seeing end of file, which is also why
// the parent closes the child's ends after the spawn.
ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> args = arguments;
  std::vector<std::string> env = environmentWith(extraEnv);
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument has to be a path. On failure pid_
  // stays -1 and started() is false.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

ChildProgram::~ChildProgram() {
  kill();
  closeInput();
  if (fromChild_ >= 0) ::close(fromChild_);
}

bool ChildProgram::writeLine(const std::string& line) {
  if (toChild_ < 0) return false;
  std::string text = line + "\n";
  size_t at = 0;
  // A pipe may take only part of the text, so writing goes on from where it stopped.
  while (at < text.size()) {
    ssize_t n = ::write(toChild_, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

void ChildProgram::closeInput() {
  if (toChild_ >= 0) ::close(toChild_);
  toChild_ = -1;
}

// True means "look again", which includes an interrupted call that brought no data. False means
// time-out, error or end of output; only the last sets eof_.
bool ChildProgram::fill(std::chrono::steady_clock::time_point deadline) {
  if (eof_ || fromChild_ < 0) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() < 0) return false;
  pollfd pfd{fromChild_, POLLIN, 0};
  int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
  if (r < 0) return errno == EINTR;
  if (r == 0) return false;
  char chunk[4096];
  ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
  if (n < 0) return errno == EINTR;
  if (n == 0) {
    eof_ = true;
    return false;
  }
  buffered_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<std::string> ChildProgram::readLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // One read can bring several lines; the buffer is searched first, so "a\nb\n" serves two calls
    // with one read.
    size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    if (!fill(deadline)) return std::nullopt;
  }
}

std::optional<std::string> ChildProgram::readAll(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!eof_) {
    // At the end of the output fill() also returns false, so eof_ has to tell success from a
    // time-out.
    if (!fill(deadline) && !eof_) return std::nullopt;
  }
  std::string all = std::move(buffered_);
  buffered_.clear();
  return all;
}

std::optional<int> ChildProgram::wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_ && pid_ > 0) {
    pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      reaped_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A program ended by a signal has no exit code.
  if (!reaped_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

void ChildProgram::kill() {
  // A reaped pid may already belong to another process and must not be signalled.
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

void ChildProgram::terminate() {
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGTERM);
}

ProgramOutput runProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                         const std::vector<std::string>& extraEnv) {
  ChildProgram child(arguments, extraEnv);
  if (!child.started()) return {};
  // The program sees end of input at once. Its output is drained before the wait, since a full
  // pipe would keep it from exiting. The timeout applies to each of the two stages separately.
  child.closeInput();
  std::optional<std::string> out = child.readAll(timeout);
  return {child.wait(timeout), out.value_or("")};
}

}  // namespace vxt::test
