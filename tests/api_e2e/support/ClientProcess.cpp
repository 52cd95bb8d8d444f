#include "api_e2e/support/ClientProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace vxt::test {

namespace {

// Going through uint32_t keeps the bit pattern of codes whose top bit is set.
VXTRESULT parseResult(const std::string& word) {
  return static_cast<VXTRESULT>(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
}

VXTRESULT firstResult(const std::string& answer) {
  std::istringstream in(answer);
  std::string word;
  in >> word;
  // The length tells a result from other text, such as an empty answer.
  if (word.size() != 8) {
    ADD_FAILURE() << "client answered: " << answer;
    return VXT_E_FAIL;
  }
  return parseResult(word);
}

ClientProcess::Opened parseOpened(const std::string& answer) {
  std::istringstream in(answer);
  std::string result;
  uint32_t index = 0;
  if (!(in >> result >> index) || result.size() != 8) {
    ADD_FAILURE() << "open answered: " << answer;
    return {VXT_E_FAIL, 0};
  }
  return {parseResult(result), index};
}

}  // namespace

std::string describe(const std::vector<Note>& notes) {
  std::string text;
  for (const Note& n : notes) {
    // The longest note takes 56 characters (two 10-digit hex fields, a 10-digit index, a
    // 20-character long and the punctuation), so nothing is cut off.
    char one[64];
    std::snprintf(one, sizeof one, "%s[%u] 0x%X/0x%X/%ld", text.empty() ? "" : " ", n.index, n.message, n.code,
                  n.lParam);
    text += one;
  }
  return text.empty() ? "(none)" : text;
}

std::vector<Note> notesOf(const std::vector<Note>& notes, uint32_t index) {
  std::vector<Note> mine;
  for (const Note& n : notes)
    if (n.index == index) mine.push_back(n);
  return mine;
}

ClientProcess::ClientProcess(const std::vector<std::string>& extraEnv) : program_({VXT_API_CLIENT}, extraEnv) {
  EXPECT_TRUE(program_.started()) << "cannot start " << VXT_API_CLIENT;
}

std::string ClientProcess::ask(const std::string& command, std::chrono::milliseconds timeout) {
  if (!program_.writeLine(command)) {
    ADD_FAILURE() << "client gone before: " << command;
    return {};
  }
  std::optional<std::string> answer = program_.readLine(timeout);
  if (!answer) {
    ADD_FAILURE() << "no answer to: " << command;
    return {};
  }
  return *answer;
}

ClientProcess::Opened ClientProcess::open(uint32_t message, uint32_t sameWindowAs) {
  std::string command = "open " + std::to_string(message);
  // Zero stands for a new window and is left out of the command.
  if (sameWindowAs) command += " " + std::to_string(sameWindowAs);
  return parseOpened(ask(command));
}

ClientProcess::Opened ClientProcess::openHandle(uint32_t message, VXTHWND window) {
  return parseOpened(ask("open-handle " + std::to_string(message) + " " + std::to_string(window)));
}

VXTRESULT ClientProcess::close(uint32_t index) { return firstResult(ask("close " + std::to_string(index))); }

VXTRESULT ClientProcess::set(const std::string& setting, uint32_t index, int32_t value) {
  return firstResult(ask("set " + setting + " " + std::to_string(index) + " " + std::to_string(value)));
}

std::pair<VXTRESULT, int32_t> ClientProcess::get(const std::string& setting) {
  std::string answer = ask("get " + setting);
  std::istringstream in(answer);
  std::string result;
  int32_t value = 0;
  if (!(in >> result >> value) || result.size() != 8) {
    ADD_FAILURE() << "get answered: " << answer;
    return {VXT_E_FAIL, 0};
  }
  return {parseResult(result), value};
}

std::pair<bool, std::vector<Note>> ClientProcess::waitNotes(int count, std::chrono::milliseconds timeout) {
  std::string answer =
      ask("wait " + std::to_string(count) + " " + std::to_string(timeout.count()), timeout + std::chrono::seconds(30));
  std::istringstream in(answer);
  std::string status, token;
  in >> status;
  std::vector<Note> notes;
  while (in >> token) {
    Note n{};
    if (std::sscanf(token.c_str(), "%u:%x:%x:%ld", &n.index, &n.message, &n.code, &n.lParam) == 4) notes.push_back(n);
  }
  return {status == "ok", notes};
}

std::vector<Note> ClientProcess::wait(int count, std::chrono::milliseconds timeout) {
  auto [complete, notes] = waitNotes(count, timeout);
  // A shortfall is reported here, and the notes that did come are still returned for the caller's
  // own comparison.
  EXPECT_TRUE(complete) << "waited for " << count << " notifications, got " << describe(notes);
  return notes;
}

std::vector<Note> ClientProcess::collect(std::chrono::milliseconds period) { return waitNotes(1 << 20, period).second; }

bool ClientProcess::exit() {
  if (ask("exit") != "bye") return false;
  // A crash or a time-out gives no exit code, which compares unequal to 0.
  return program_.wait(std::chrono::seconds(60)) == 0;
}

}  // namespace vxt::test
