// sox's effects driven block by block, as the live loop drives them.
#include <gtest/gtest.h>

#include "console_sound/support/Signals.h"
#include "virtual-console/sound/SoxEffect.h"

namespace vxt::console {
namespace {

// A stream at another rate comes to 48 kHz with its tone and its length kept.
TEST(SoxEffect, TheRateEffectBringsAStreamTo48kHz) {
  std::string why;
  auto rate = SoxEffect::create("rate", {}, 22050, 48000, why);
  ASSERT_TRUE(rate) << why;
  std::vector<float> in = test::tone(1000, 2.0, 0.5, 22050), out;
  for (size_t at = 0; at < in.size(); at += 441)
    rate->flow({in.data() + at, std::min<size_t>(441, in.size() - at)}, out);
  EXPECT_NEAR(double(out.size()), 2.0 * 48000, 48000 * 0.05) << "all but the resampler's own delay";
  EXPECT_NEAR(test::meanFrequency(out, 900, 1100, 24000, 48000), 1000.0, 1.0);
  EXPECT_NEAR(test::amplitudeAt(out, 1000, 24000, 48000), 0.5, 0.01);
}

TEST(SoxEffect, AnUnknownEffectOrBadArgumentsAreRefusedWithAReason) {
  std::string why;
  EXPECT_FALSE(SoxEffect::create("no-such-effect", {}, 48000, 48000, why));
  EXPECT_NE(why.find("no-such-effect"), std::string::npos);
  why.clear();
  EXPECT_FALSE(SoxEffect::create("echo", {"1", "1", "-5", "x"}, 48000, 48000, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace vxt::console
