#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "api/vxtapi.h"
#include "api_e2e/support/ChildProgram.h"

namespace vxt::test {

// One notification as a client window received it.
struct Note {
  uint32_t index;    // the client the window belongs to
  uint32_t message;  // the client's own message number
  uint32_t code;     // wParam
  long lParam;
  bool operator==(const Note&) const = default;
};

std::string describe(const std::vector<Note>& notes);

// The last notification; a zero one when there is none.
inline Note lastOf(const std::vector<Note>& notes) { return notes.empty() ? Note{} : notes.back(); }

// The notifications of one client, in the order they came.
std::vector<Note> notesOf(const std::vector<Note>& notes, uint32_t index);

// A client process of the device API (helpers/api_client), driven step by step.
class ClientProcess {
 public:
  explicit ClientProcess(const std::vector<std::string>& extraEnv = {});

  struct Opened {
    VXTRESULT result;
    uint32_t index;
  };
  // A new window, or (sameWindowAs != 0) the window of that client again.
  Opened open(uint32_t message, uint32_t sameWindowAs = 0);
  VXTRESULT close(uint32_t index);
  VXTRESULT set(const std::string& setting, uint32_t index, int32_t value);
  std::pair<VXTRESULT, int32_t> get(const std::string& setting);
  // Waits for `count` notifications over all windows of this process.
  std::vector<Note> wait(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Everything that arrives within `period`; for checks that nothing (more) comes.
  std::vector<Note> collect(std::chrono::milliseconds period);
  // VXT_Open of a window handle this process did not make.
  Opened openHandle(uint32_t message, VXTHWND window);
  // A child made by fork() runs `what` (see helpers/api_client.cpp); its answer.
  std::string forkChild(const std::string& what) { return ask("fork " + what); }
  // `threads` threads open and close a client each at once, `rounds` times, and leave it
  // open; "ok" or the first unexpected result.
  std::string storm(int threads, int rounds) {
    return ask("storm " + std::to_string(threads) + " " + std::to_string(rounds));
  }
  // Ends the program without closing its clients; true when it ended by itself with 0.
  bool exit();
  void kill() { program_.kill(); }

  // One command and its answer line; a missing answer fails the test.
  std::string ask(const std::string& command, std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  std::pair<bool, std::vector<Note>> waitNotes(int count, std::chrono::milliseconds timeout);

  ChildProgram program_;
};

}  // namespace vxt::test
