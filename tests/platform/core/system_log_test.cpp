#include <gtest/gtest.h>

#include "platform/core/SystemLog.h"

using vxt::platform::UserProblem;

TEST(SystemLog, AProblemIsLoggedOnceWhileItLastsAndAgainAfterItCleared) {
  using vxt::platform::logUserProblemOnce;
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses"));
  EXPECT_FALSE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses"));
  EXPECT_TRUE(logUserProblemOnce(UserProblem::DriverModule, "test: the card refuses"));
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses another format"));
  vxt::platform::clearUserProblem(UserProblem::SoundCard);
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses another format"));
}
