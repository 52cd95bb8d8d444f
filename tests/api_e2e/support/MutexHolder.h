#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_e2e/support/ChildProgram.h"

namespace vxt::test {

// A process that takes the device API's shared mutex and then hangs until it is killed;
// with a time, it gives the mutex back after that time and lives on.
class MutexHolder {
 public:
  explicit MutexHolder(std::chrono::milliseconds hold = {}) : program_(arguments(hold)) {
    EXPECT_EQ(program_.readLine(std::chrono::seconds(30)), "locked");
  }
  void kill() { program_.kill(); }

 private:
  static std::vector<std::string> arguments(std::chrono::milliseconds hold) {
    if (hold.count() == 0) return {VXT_MUTEX_HOLDER};
    return {VXT_MUTEX_HOLDER, std::to_string(hold.count())};
  }

  ChildProgram program_;
};

}  // namespace vxt::test
