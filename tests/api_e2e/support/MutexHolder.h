#pragma once
#include <gtest/gtest.h>

#include "api_e2e/support/ChildProgram.h"

namespace vxt::test {

// A process that takes the device API's shared mutex and then hangs until it is killed.
class MutexHolder {
 public:
  MutexHolder() : program_({VXT_MUTEX_HOLDER}) { EXPECT_EQ(program_.readLine(std::chrono::seconds(30)), "locked"); }
  void kill() { program_.kill(); }

 private:
  ChildProgram program_;
};

}  // namespace vxt::test
