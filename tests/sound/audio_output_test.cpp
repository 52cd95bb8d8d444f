#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "api/ConsoleIds.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PulseAudioOutput.h"
#include "platform/core/UniqueFd.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace vxt::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far above the output's own bound on reaching a server, far below the test's timeout.
constexpr auto kServerBound = std::chrono::seconds(10);

const PcmFormat kStereo16{1, 2, 48000, 192000, 4, 16};

// The system's configuration with ours as the package installs it.
constexpr const char* kInstalledAlsaConfig = "/usr/share/alsa/alsa.conf:" VXT_INSTALLED_ALSA_CONFIG;

// A fifth of a second of silence in kStereo16.
std::vector<uint8_t> silence() { return std::vector<uint8_t>(48000 / 5 * 4, 0); }

// A device root whose card `card` has the console's ids: the output then goes to the
// machine's real card of that number.
void consoleCardAt(const fs::path& root, int card) {
  fs::path dir = root / "proc/asound" / ("card" + std::to_string(card));
  fs::create_directories(dir);
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x\n", api::kConsoleVendorId, api::kConsoleProductId);
  std::ofstream(dir / "usbid") << text;
}

// The machine's sound cards that have a playback PCM device 0.
std::vector<int> playbackCards() {
  std::vector<int> cards;
  for (int card = 0; card < 32; ++card) {
    if (fs::exists("/proc/asound/card" + std::to_string(card) + "/pcm0p")) cards.push_back(card);
  }
  return cards;
}

// A Unix stream socket that takes connections into its backlog and never says a word:
// a sound server that hangs.
UniqueFd silentServer(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (!fd || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd.get(), 8) != 0)
    return {};
  return fd;
}

class AbsentServerTest : public testing::TestWithParam<bool> {};

TEST_P(AbsentServerTest, MissingOrSilentServerFallsBackToAlsaWithinABoundedWait) {
  test::TempDir dir;
  UniqueFd server;
  if (GetParam()) {
    server = silentServer(dir / "native");
    ASSERT_TRUE(server);
  }
  std::string address = "unix:" + (dir / "native").string();
  test::ScopedEnv pulse("PULSE_SERVER", address.c_str());
  test::ScopedEnv root("VXT_DEVICE_ROOT", dir.path().c_str());
  consoleCardAt(dir.path(), 31);

  Clock::time_point start = Clock::now();
  EXPECT_FALSE(findServerSinkOfCard(31, api::kConsoleVendorId, api::kConsoleProductId));
  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  EXPECT_LT(Clock::now() - start, kServerBound);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name(), "voxtrel:CARD=31");
}

INSTANTIATE_TEST_SUITE_P(Servers, AbsentServerTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Silent" : "Missing"; });

// Checks a device that plays on real hardware: a short sound starts and stops at once
// when released; a block align that is not one frame is refused.
void playsAndRefusesBadFrames(AudioDevice& device) {
  std::vector<uint8_t> pcm = silence();
  std::unique_ptr<AudioPlayback> playback = device.play(kStereo16, pcm);
  ASSERT_TRUE(playback) << device.name();
  Clock::time_point stop = Clock::now();
  playback.reset();
  EXPECT_LT(Clock::now() - stop, kServerBound);

  PcmFormat wrongAlign = kStereo16;
  wrongAlign.blockAlign = 1;
  EXPECT_FALSE(device.play(wrongAlign, pcm));
  PcmFormat floating = kStereo16;
  floating.formatTag = 3;
  EXPECT_FALSE(device.play(floating, pcm));
}

// The machine's first card with a playback device, played through ALSA as the console's
// card: no sound server reached, the installed configuration's names.
class AlsaCardTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<int> cards = playbackCards();
    if (cards.empty()) GTEST_SKIP() << "this machine has no sound card with a playback device";
    card_ = cards.front();
    if (findServerSinkOfCard(card_, api::kConsoleVendorId, api::kConsoleProductId))
      GTEST_SKIP() << "card " << card_ << " is held by a sound server";
    pulse_.emplace("PULSE_SERVER", ("unix:" + (dir_ / "none").string()).c_str());
    root_.emplace("VXT_DEVICE_ROOT", dir_.path().c_str());
    alsa_.emplace("ALSA_CONFIG_PATH", kInstalledAlsaConfig);
    consoleCardAt(dir_.path(), card_);
  }

  int card_ = -1;
  test::TempDir dir_;

 private:
  std::optional<test::ScopedEnv> pulse_, root_, alsa_;
};

TEST_F(AlsaCardTest, PlaysThroughAlsaWhenNoServerHoldsTheCard) {
  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name(), "voxtrel:CARD=" + std::to_string(card_));
  playsAndRefusesBadFrames(*device);
}

// Another program holding the card's output refuses the play at once, with the installed
// names and with names an administrator defined whose hw device leaves `nonblock` off: a
// blocking open of that one waits until the other program lets go.
TEST_F(AlsaCardTest, ACardHeldByAnotherProgramRefusesThePlayAtOnce) {
  const fs::path blockingNames = dir_ / "blocking-voxtrel.conf";
  std::ofstream(blockingNames) << "pcm.!voxtrel { @args [ CARD ] @args.CARD { type string } type plug\n"
                                  "  slave.pcm { type hw card $CARD device 0 nonblock false } }\n";
  // The other program holds every playback substream of the device (snd-aloop has eight).
  std::vector<snd_pcm_t*> held;
  const std::string hw = "hw:" + std::to_string(card_) + ",0";
  for (snd_pcm_t* other = nullptr;
       held.size() < 64 && snd_pcm_open(&other, hw.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0;)
    held.push_back(other);
  ASSERT_FALSE(held.empty()) << hw;
  std::vector<uint8_t> pcm = silence();
  for (const std::string& config :
       {std::string(kInstalledAlsaConfig), kInstalledAlsaConfig + (":" + blockingNames.string())}) {
    test::ScopedEnv alsa("ALSA_CONFIG_PATH", config.c_str());
    std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
    ASSERT_TRUE(device);
    auto play = std::async(std::launch::async, [&] { return device->play(kStereo16, pcm) != nullptr; });
    if (play.wait_for(kServerBound) != std::future_status::ready) {
      for (snd_pcm_t* other : held) snd_pcm_close(other);  // the waiting play goes on, and the test ends
      held.clear();
      ADD_FAILURE() << "the play waited for the other program with " << config;
    }
    EXPECT_FALSE(play.get()) << config;
  }
  for (snd_pcm_t* other : held) snd_pcm_close(other);
}

TEST(RealCardTest, PlaysThroughTheServersSinkOfTheCard) {
  std::optional<int> held;
  for (int card : playbackCards()) {
    if (findServerSinkOfCard(card, api::kConsoleVendorId, api::kConsoleProductId)) {
      held = card;
      break;
    }
  }
  if (!held) GTEST_SKIP() << "no sound server answers with a sink of a sound card here";
  test::TempDir dir;
  test::ScopedEnv root("VXT_DEVICE_ROOT", dir.path().c_str());
  consoleCardAt(dir.path(), *held);
  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name(), findServerSinkOfCard(*held, api::kConsoleVendorId, api::kConsoleProductId)->name())
      << "the server's sink comes before ALSA";
  playsAndRefusesBadFrames(*device);
}

}  // namespace
}  // namespace vxt::platform
