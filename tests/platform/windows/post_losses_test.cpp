// Lost posts are told once per run and window, with their reason, and counted when the
// run ends.
#include <gtest/gtest.h>

#include "platform/windows/PostLosses.h"

namespace vxt::platform {
namespace {

TEST(PostLosses, ARunOfLossesIsToldOnceWithItsReasonThenWithItsCount) {
  PostLosses losses;
  EXPECT_EQ(losses.delivered(7), std::nullopt) << "nothing lost, nothing to tell";
  auto first = losses.lost(7, "its queue of 10000 is full");
  ASSERT_TRUE(first);
  // The window is named by its handle as eight hexadecimal digits, so 7 is looked for as 00000007.
  EXPECT_NE(first->find("00000007"), std::string::npos) << *first;
  EXPECT_NE(first->find("its queue of 10000 is full"), std::string::npos) << *first;
  // Together with the first loss these make 2500, the number told when the run ends.
  for (int i = 0; i < 2499; ++i) ASSERT_EQ(losses.lost(7, "its queue of 10000 is full"), std::nullopt);
  EXPECT_TRUE(losses.lost(8, "cannot connect: Too many open files")) << "another window has a run of its own";

  // A delivery closes the run and resets it, so the next delivery has nothing to tell and the next
  // loss is told as a first one. Window 8 keeps its single loss through all this.
  EXPECT_EQ(losses.delivered(7), "2500 posts to message window 00000007 were lost (its queue of 10000 is full)");
  EXPECT_EQ(losses.delivered(7), std::nullopt);
  EXPECT_TRUE(losses.lost(7, "cannot send: Resource temporarily unavailable")) << "a new run is told again";
  EXPECT_EQ(losses.delivered(8), "1 posts to message window 00000008 were lost (cannot connect: Too many open files)");
}

}  // namespace
}  // namespace vxt::platform
