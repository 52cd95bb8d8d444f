// The sound output on a PCM of the kernel's own (snd-aloop's loopback card), named as the
// console's card through a device root: a card another program holds, and a card that goes
// away in the middle of a sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/ConsoleIds.h"
#include "api_e2e/support/ChildProgram.h"
#include "platform/audio/AudioOutput.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::AudioDevice;
using platform::AudioPlayback;

const platform::PcmFormat kStereo16{1, 2, 48000, 192000, 4, 16};
constexpr const char* kInstalledAlsaConfig = "/usr/share/alsa/alsa.conf:" VXT_INSTALLED_ALSA_CONFIG;
constexpr const char* kLoopbackDevice = "/sys/bus/platform/devices/snd_aloop.0";
constexpr const char* kLoopbackDriver = "/sys/bus/platform/drivers/snd_aloop";

std::vector<uint8_t> silence(std::chrono::milliseconds length) {
  return std::vector<uint8_t>(static_cast<size_t>(48 * length.count()) * 4, 0);
}

// The loopback card's number, once it is there.
std::optional<int> loopbackCard(std::chrono::milliseconds timeout = 5s) {
  const auto deadline = Clock::now() + timeout;
  do {
    for (int card = 0; card < 32; ++card) {
      std::ifstream id("/proc/asound/card" + std::to_string(card) + "/id");
      std::string text;
      if (std::getline(id, text) && text == "Loopback") return card;
    }
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

bool writeAttribute(const std::string& path, const std::string& value) {
  std::ofstream out(path);
  out << value;
  out.close();
  return static_cast<bool>(out);
}

class KernelPcmTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kLoopbackDevice)) GTEST_SKIP() << "no snd-aloop card here (the kernel lab loads it)";
    auto card = loopbackCard();
    ASSERT_TRUE(card);
    card_ = *card;
    pointAt(card_);
  }
  // The device root's card `card` has the console's ids: the output uses the kernel's card.
  void pointAt(int card) {
    fs::path dir = root_ / "proc/asound" / ("card" + std::to_string(card));
    fs::create_directories(dir);
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x\n", api::kConsoleVendorId, api::kConsoleProductId);
    std::ofstream(dir / "usbid") << text;
  }
  std::string hw() const { return "hw:" + std::to_string(card_) + ",0"; }

  TempDir root_;
  ScopedEnv pulse_{"PULSE_SERVER", "unix:/nonexistent"};
  ScopedEnv deviceRoot_{"VXT_DEVICE_ROOT", root_.path().c_str()};
  ScopedEnv alsa_{"ALSA_CONFIG_PATH", kInstalledAlsaConfig};
  int card_ = -1;
};

// The card plays for one program at a time: the sound is refused at once, never waits.
TEST_F(KernelPcmTest, ACardHeldByAnotherProgramRefusesTheSoundAtOnce) {
  ChildProgram aplay(
      {"/usr/bin/aplay", "-q", "-D", hw(), "-t", "raw", "-f", "S16_LE", "-c", "2", "-r", "48000", "/dev/zero"});
  ASSERT_TRUE(aplay.started());
  const std::string status = "/proc/asound/card" + std::to_string(card_) + "/pcm0p/sub0/status";
  bool held = false;
  for (int i = 0; i < 250 && !held; ++i, std::this_thread::sleep_for(20ms)) {
    std::ifstream in(status);
    std::string line;
    held = std::getline(in, line) && line.rfind("state:", 0) == 0;
  }
  ASSERT_TRUE(held) << "aplay did not take " << hw();

  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  const std::vector<uint8_t> pcm = silence(200ms);
  auto playing = std::async(std::launch::async, [&] { return device->play(kStereo16, pcm); });
  const bool answered = playing.wait_for(3s) == std::future_status::ready;
  aplay.kill();  // frees a play that waits for the card, so the test ends either way
  std::unique_ptr<AudioPlayback> playback = playing.get();
  EXPECT_TRUE(answered) << "the sound waited for the card that aplay held";
  EXPECT_FALSE(playback);
}

// Pulled out mid-sound: the sound ends and the card is let go (the kernel frees a card
// only once every program has closed it), and a card that comes back plays again.
TEST_F(KernelPcmTest, ACardThatGoesAwayDuringASoundIsLetGoAndPlaysWhenItIsBack) {
  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  const std::vector<uint8_t> pcm = silence(3000ms);
  std::unique_ptr<AudioPlayback> playback = device->play(kStereo16, pcm);
  ASSERT_TRUE(playback);
  std::this_thread::sleep_for(300ms);
  const auto pulled = Clock::now();
  auto unbound = std::async(std::launch::async,
                            [] { return writeAttribute(std::string(kLoopbackDriver) + "/unbind", "snd_aloop.0"); });
  const bool letGo = unbound.wait_for(2s) == std::future_status::ready;
  playback.reset();
  ASSERT_TRUE(unbound.get());
  EXPECT_TRUE(letGo) << "the card was still held "
                     << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pulled).count()
                     << " ms after it went away";

  ASSERT_TRUE(writeAttribute(std::string(kLoopbackDriver) + "/bind", "snd_aloop.0"));
  auto card = loopbackCard();
  ASSERT_TRUE(card);
  card_ = *card;
  pointAt(card_);
  device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->play(kStereo16, silence(200ms)));
}

}  // namespace
}  // namespace vxt::test
