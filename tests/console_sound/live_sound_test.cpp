// The console heard on a sound server of the test's own: a PulseAudio daemon with a
// null sink as the speakers (its monitor recorded) and a null sink's monitor as the
// microphone. A program plays into the console's card, vxtctl changes the key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "console_sound/support/Signals.h"
#include "platform/support/TempDir.h"
#include "virtual-console/ConsoleDsp.h"

namespace vxt::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kFrameBytes = 4;  // the recording: 16-bit stereo at 48 kHz

class LiveSoundTest : public test::VirtualConsoleFixture {
 protected:
  void SetUp() override {
    fs::create_directories(server_ / "run");
    ::chmod((server_ / "run").c_str(), 0700);
    std::ofstream(server_ / "server.pa") << "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                         << socket().string() << "\n"
                                         << "load-module module-null-sink sink_name=speakers\n"
                                         << "load-module module-null-sink sink_name=voice\n"
                                         << "set-default-sink speakers\n"
                                         << "set-default-source voice.monitor\n";
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + (server_ / "run").string(), "HOME=" + server_.path().string()};
    daemon_ = std::make_unique<test::ChildProgram>(
        std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                                 "--disable-shm=yes", "--log-target=stderr", "--log-level=error", "-F",
                                 (server_ / "server.pa").string()},
        env);
    for (int i = 0; i < 100 && daemon_->started() && !fs::exists(socket()); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(socket())) GTEST_SKIP() << "no PulseAudio daemon could be started here (is pulseaudio installed?)";
    ::setenv("PULSE_SERVER", ("unix:" + socket().string()).c_str(), 1);
    VirtualConsoleFixture::SetUp();
  }
  void TearDown() override {
    VirtualConsoleFixture::TearDown();
    ::unsetenv("PULSE_SERVER");
  }
  std::vector<std::string> startCommand() const override { return {"start", "--sound"}; }

  fs::path socket() const { return server_ / "run/native"; }
  // A 16-bit stereo WAV file of a tone.
  fs::path toneFile(const std::string& name, double hz, double seconds) {
    std::vector<uint8_t> samples;
    for (float x : test::tone(hz, seconds, 0.5))
      for (int ch = 0; ch < 2; ++ch) {
        auto v = static_cast<int16_t>(std::lround(x * 32767));
        samples.push_back(static_cast<uint8_t>(v & 0xFF));
        samples.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
    fs::path wav = writeWav(name, 48000, 2, 16, static_cast<uint32_t>(samples.size()));
    std::fstream f(wav, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(44);
    f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    return wav;
  }
  std::unique_ptr<test::ChildProgram> record() {
    return std::make_unique<test::ChildProgram>(
        std::vector<std::string>{"/usr/bin/parecord", "--device=speakers.monitor", "--raw", "--format=s16le",
                                 "--rate=48000", "--channels=2", "--latency-msec=5", recording().string()});
  }
  // Waits until the last 100 ms recorded carry hz at more than `amplitude`.
  bool waitToHear(double hz, double amplitude, std::chrono::milliseconds timeout) {
    for (auto until = Clock::now() + timeout; Clock::now() < until;) {
      auto left = recordedLeft();
      if (left.size() > 4800 && test::amplitudeAt(left, hz, left.size() - 4800, 4800) > amplitude) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  size_t recordedFrames() const {
    std::error_code ec;
    auto size = fs::file_size(recording(), ec);
    return ec ? 0 : size / kFrameBytes;
  }
  fs::path recording() const { return server_ / "speakers.raw"; }
  std::vector<float> recordedLeft() const {
    std::ifstream in(recording(), std::ios::binary);
    std::vector<float> left;
    for (int16_t frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) left.push_back(frame[0] / 32768.0f);
    return left;
  }

  test::TempDir server_;
  std::unique_ptr<test::ChildProgram> daemon_;
};

// A frame by which the tone is at the new pitch: the middle of the first 25 ms window
// whose mean frequency is within 1 % of it (by then nine tenths of the window's power
// is at the new pitch, so the change came before its middle).
std::optional<size_t> pitchChangedAt(const std::vector<float>& x, size_t from, double hz) {
  constexpr size_t kWindow = 1200, kStep = 48;
  for (size_t at = from; at + kWindow < x.size(); at += kStep)
    if (std::abs(test::meanFrequency(x, 400, 560, at, kWindow) - hz) < hz * 0.01) return at + kWindow / 2;
  return std::nullopt;
}

TEST_F(LiveSoundTest, TheKeyChangesWhilePlayingAndIsHeardWithin100Ms) {
  ASSERT_TRUE(waitForState([](const QJsonObject& s) { return s["sound"].toObject()["playing"].toBool(); }, 10s))
      << "the console reaches the sound server";
  presetItem(ConsoleDsp::kItemGroupA, 0, 1);  // karaoke effect on
  presetItem(ConsoleDsp::kItemGroupA, 1, 1);  // pitch shift on, at 0
  fs::path wav = toneFile("tone.wav", 440, 4.0);
  auto recorder = record();
  test::ChildProgram player({"/usr/bin/aplay", "-q", "-D", "voxtrel:CARD=0", wav.string()});
  // The tone plays; then the key goes up two semitones.
  ASSERT_TRUE(waitToHear(440, 0.2, 5s));
  std::error_code ec;
  auto dsp = ConsoleDsp::open(root(), ec);
  ASSERT_TRUE(dsp);
  const uint32_t writesBefore = dsp->snapshot().writes;
  test::ChildProgram vxtctl({VXT_VXTCTL, "set", "pitch-shift-value", "2"});
  // The frame being recorded when the item changed: the recorder's file lags the
  // sink a little, so the delay measured from here is, if anything, too long.
  size_t setAt = 0;
  for (auto until = Clock::now() + 5s; Clock::now() < until && !setAt;)
    if (dsp->snapshot().writes != writesBefore) setAt = recordedFrames();
  EXPECT_EQ(vxtctl.wait(10s), 0);
  ASSERT_NE(setAt, 0u) << "vxtctl wrote the item";
  EXPECT_EQ(player.wait(10s), 0);
  recorder->kill();

  std::vector<float> heard = recordedLeft();
  auto changed = pitchChangedAt(heard, setAt, 440 * std::pow(2.0, 2 / 12.0));
  ASSERT_TRUE(changed) << "the recorded tone never reached 493.9 Hz";
  const double delayMs = (double(*changed) - double(setAt)) / 48.0;
  EXPECT_LE(delayMs, 100.0);
  std::printf("the key change was heard %.1f ms after the item changed\n", delayMs);
  EXPECT_NEAR(test::meanFrequency(heard, 400, 560, *changed + 4800, 24000), 493.88, 493.88 * 0.005);

  const double latency = state()["sound"].toObject()["latencyMs"].toDouble();
  std::printf("the console's path from its card to the speakers: %.1f ms with the key change on\n", latency);
  presetItem(ConsoleDsp::kItemGroupA, 1, 0);
  ASSERT_TRUE(
      waitForState([](const QJsonObject& s) { return s["sound"].toObject()["latencyMs"].toDouble() < 30.0; }, 5s))
      << "with the key change off the path adds at most 30 ms";
  std::printf("and %.1f ms with it off\n", state()["sound"].toObject()["latencyMs"].toDouble());
}

// The microphone (a tone played into the sink the default source listens to) is not
// on the speakers at power-up, and is once its line is unmuted.
TEST_F(LiveSoundTest, TheMicrophoneIsHeardOnlyOnceItsLineIsUnmuted) {
  ASSERT_TRUE(waitForState([](const QJsonObject& s) { return s["sound"].toObject()["microphone"].toBool(); }, 10s))
      << "the console listens to the default source";
  fs::path voice = toneFile("voice.wav", 700, 6.0);
  auto recorder = record();
  test::ChildProgram singer({"/usr/bin/paplay", "--device=voice", voice.string()});
  EXPECT_FALSE(waitToHear(700, 0.01, 1500ms)) << "the microphone is on the speakers at power-up";
  ASSERT_EQ(console({"mixer", "microphone-mute", "0"}), 0);
  EXPECT_TRUE(waitToHear(700, 0.1, 3s));
  singer.kill();
  recorder->kill();
}

}  // namespace
}  // namespace vxt::console
