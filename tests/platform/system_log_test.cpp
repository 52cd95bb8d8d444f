/*
 * Checks that a kind of problem is logged at most once per process, whatever its text, and that a
 * different kind still gets through.
 */
#include <gtest/gtest.h>

#include "platform/SystemLog.h"

using vxt::platform::UserProblem;

TEST(SystemLog, EachProblemIsLoggedOncePerProcess) {
  EXPECT_TRUE(vxt::platform::logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses"));
  EXPECT_FALSE(vxt::platform::logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses again"));
  EXPECT_TRUE(vxt::platform::logUserProblemOnce(UserProblem::DriverModule, "test: another problem is its own"));
}
