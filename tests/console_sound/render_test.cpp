// vxt-console render as a user runs it: WAV files in and out, the effect processor's
// items from the console's root.
#include <gtest/gtest.h>

#include <cmath>

#include "api/WavFile.h"
#include "api_e2e/support/ChildProgram.h"
#include "console_sound/support/Signals.h"
#include "platform/support/TempDir.h"
#include "sound/support/TestWav.h"
#include "virtual-console/ConsoleDsp.h"

namespace vxt::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Rounds each sample to a 16-bit integer stored low byte first, left before right: 0.5 becomes
// 16384, bytes 00 40. The loop follows the left channel's length, so right must be at least as
// long.
void writeStereo(const fs::path& path, const std::vector<float>& left, const std::vector<float>& right) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < left.size(); ++i) {
    for (float x : {left[i], right[i]}) {
      auto v = static_cast<int16_t>(std::lround(x * 32767));
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
      bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  test::writeFile(path, test::wavBytes({1, 2, 48000, 16, 16}, bytes));
}

// A frame is four bytes, the first two of them the left sample; an incomplete last frame is
// dropped. The cast to int16_t restores the sign: bytes 00 C0 join to 49152, which becomes -16384
// and then -0.5.
std::vector<float> leftOf(const api::WavSound& w) {
  std::vector<float> x;
  for (size_t i = 0; i + 3 < w.data.size(); i += 4)
    x.push_back(static_cast<int16_t>(w.data[i] | w.data[i + 1] << 8) / 32768.0f);
  return x;
}

class RenderTest : public testing::Test {
 protected:
  // Runs the program on the test's own root directory, the one where setItems stores its values.
  test::ProgramOutput render(std::vector<std::string> extra) {
    std::vector<std::string> argv{VXT_CONSOLE, "render", "--root", dir_.path().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return test::runProgram(argv, 60s);
  }
  void setItems(std::initializer_list<std::pair<uint32_t, uint32_t>> group16) {
    std::error_code ec;
    auto dsp = ConsoleDsp::open(dir_.path(), ec);
    ASSERT_TRUE(dsp) << ec.message();
    for (auto [item, value] : group16) ASSERT_TRUE(dsp->writeItem(ConsoleDsp::kItemGroupA, item, value));
  }
  fs::path in() const { return dir_ / "in.wav"; }
  fs::path out() const { return dir_ / "out.wav"; }

  test::TempDir dir_;
};

TEST_F(RenderTest, WithTheEffectsOffTheFileComesOutAsItWent) {
  // Two seeds give the channels different noise, so swapped or merged channels would fail the byte
  // comparison below.
  std::vector<float> l = test::noise(24000, 0.5, 3), r = test::noise(24000, 0.5, 4);
  writeStereo(in(), l, r);
  ASSERT_EQ(render({in().string(), out().string()}).exitCode, 0);
  auto original = api::readWavFile(in()), rendered = api::readWavFile(out());
  ASSERT_TRUE(original && rendered);
  EXPECT_EQ(rendered->data, original->data);
}

TEST_F(RenderTest, TheKeyChangeItemsMoveThePitchOfTheFile) {
  // Item 0 is the karaoke switch, without which the key in item 2 does nothing; two semitones up
  // take 440 Hz to 440 * 2^(2/12) = 493.88 Hz.
  setItems({{0, 1}, {1, 1}, {2, 2}});
  std::vector<float> t = test::tone(440, 2.0, 0.5);
  writeStereo(in(), t, t);
  ASSERT_EQ(render({in().string(), out().string()}).exitCode, 0);
  auto rendered = api::readWavFile(out());
  ASSERT_TRUE(rendered);
  std::vector<float> x = leftOf(*rendered);
  EXPECT_EQ(x.size(), t.size());
  EXPECT_NEAR(test::meanFrequency(x, 440, 550, 24000, 48000), 493.88, 493.88 * 0.005);
}

TEST_F(RenderTest, TheMicrophoneFileIsMixedIn) {
  std::vector<float> silence(48000, 0.0f), voice = test::tone(700, 1.0, 0.4);
  // The music is silent, so a tone at 700 Hz can only come from the microphone file, and 0.4 means
  // it kept its level.
  writeStereo(in(), silence, silence);
  writeStereo(dir_ / "mic.wav", voice, voice);
  ASSERT_EQ(render({in().string(), out().string(), "--mic", (dir_ / "mic.wav").string()}).exitCode, 0);
  auto rendered = api::readWavFile(out());
  ASSERT_TRUE(rendered);
  EXPECT_NEAR(test::amplitudeAt(leftOf(*rendered), 700, 0, 48000), 0.4, 0.01);
}

TEST_F(RenderTest, FilesItCannotReadAreRefusedWithAReason) {
  test::writeFile(in(), std::vector<uint8_t>(100, 'x'));
  EXPECT_EQ(render({in().string(), out().string()}).exitCode, 1);
  EXPECT_EQ(render({(dir_ / "missing.wav").string(), out().string()}).exitCode, 1);
  // The missing output path gives 2 even though in.wav is still unreadable, which alone would give
  // 1.
  EXPECT_EQ(render({in().string()}).exitCode, 2);
  EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
}  // namespace vxt::console
