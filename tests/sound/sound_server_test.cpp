// The sound-server path on a real server of the test's own: a PulseAudio daemon with
// a private runtime folder and sinks of its own, one of them carrying the console
// card's properties. The sound goes to that sink, never to the default one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "api/ConsoleIds.h"
#include "api_e2e/support/ChildProgram.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PulseAudioOutput.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace vxt::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Pads to four lowercase hex digits, so 0x5a becomes "005a". The sink properties and the usbid
// file both use this text, which keeps the two descriptions of the card identical.
std::string usbIdText(uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", id);
  return text;
}

// Each test gets its own daemon and folder. SetUp leaves the environment alone, so a test has to
// point PULSE_SERVER at socket(), and VXT_DEVICE_ROOT at the made-up card if it needs one, before
// it looks for a device.
class SoundServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The daemon creates its socket in this folder, so the folder must exist before the start.
    fs::create_directories(dir_ / "run");
    ::chmod((dir_ / "run").c_str(), 0700);
    fs::path script = dir_ / "server.pa";
    std::string console = usbIdText(api::kConsoleVendorId), product = usbIdText(api::kConsoleProductId);
    // The default sink comes first; a sink of card 0 with other USB ids is another card.
    std::ofstream(script) << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket().string()
                          << "\n"
                          << "load-module module-null-sink sink_name=default_out\n"
                          << "load-module module-null-sink sink_name=other_card sink_properties=\"alsa.card=0 "
                             "alsa.device=0 device.vendor.id=abcd device.product.id="
                          << product << "\"\n"
                          << "load-module module-null-sink sink_name=console_card sink_properties=\"alsa.card=0 "
                             "alsa.device=0 device.bus=usb device.bus_path=pci-0000:00:14.0-usb-0:1:1.0 "
                             "device.vendor.id="
                          << console << " device.product.id=" << product << "\"\n"
                          << "set-default-sink default_out\n";
    // Runtime, home and state folders all lie in the temporary folder, which keeps the daemon
    // apart from the user's own PulseAudio files.
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + (dir_ / "run").string(), "HOME=" + dir_.path().string(),
                                 "PULSE_STATE_PATH=" + (dir_ / "state").string()};
    server_ = std::make_unique<test::ChildProgram>(
        std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                                 "--disable-shm=yes", "--log-target=stderr", "--log-level=error", "-F",
                                 script.string()},
        env);
    // Pauses add up to five seconds at most (100 times 50 ms). A daemon that has already ended
    // stops the wait early.
    for (int i = 0; i < 100 && server_->started() && !ready(); ++i) std::this_thread::sleep_for(50ms);
    // Asked again because the loop also ends when its tries run out or the daemon is gone. The
    // skip leaves SetUp here, and the test body does not run.
    if (!ready()) GTEST_SKIP() << "no PulseAudio daemon could be started here (is pulseaudio installed?)";
    // Card 0 matches alsa.card=0 of both card sinks, so only the vendor id tells console_card from
    // other_card.
    fs::create_directories(dir_ / "root/proc/asound/card0");
    std::ofstream(dir_ / "root/proc/asound/card0/usbid") << console << ":" << product << "\n";
  }

  fs::path socket() const { return dir_ / "run/native"; }
  // The socket file alone does not prove that the server answers, so pactl has to get a reply as
  // well.
  bool ready() const { return fs::exists(socket()) && pactl({"info"}).exitCode == 0; }

  test::ProgramOutput pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/usr/bin/pactl", "--server=unix:" + socket().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv, 10s);
  }

  // The sink index of each playing stream, by the sink's name.
  std::vector<std::string> sinksPlayedTo() const {
    // Streams are listed with their sink's index only, so the names come from a second list. A
    // sink line starting "2 console_card" and a stream line starting "0 2" give "console_card".
    std::map<std::string, std::string> names;
    std::istringstream sinks(pactl({"list", "short", "sinks"}).out);
    // getline drops the remaining columns, so that the next read starts at the following line's
    // index.
    for (std::string index, name, rest; sinks >> index >> name && std::getline(sinks, rest);) names[index] = name;
    std::vector<std::string> played;
    std::istringstream inputs(pactl({"list", "short", "sink-inputs"}).out);
    for (std::string index, sink, rest; inputs >> index >> sink && std::getline(inputs, rest);)
      played.push_back(names[sink]);
    return played;
  }

  // Declared before server_ and therefore destroyed after it: the folder outlasts the object that
  // runs the daemon.
  test::TempDir dir_;
  std::unique_ptr<test::ChildProgram> server_;
};

TEST_F(SoundServerTest, TheSoundGoesToTheConsoleCardsSinkAndNeverToTheDefault) {
  test::ScopedEnv pulse("PULSE_SERVER", ("unix:" + socket().string()).c_str());
  test::ScopedEnv root("VXT_DEVICE_ROOT", (dir_ / "root").c_str());
  std::unique_ptr<AudioDevice> device = AudioDevice::findByUsbId(api::kConsoleVendorId, api::kConsoleProductId);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name(), "console_card");

  const PcmFormat stereo16{1, 2, 48000, 192000, 4, 16};
  // One second is 48000 frames of 4 bytes, or 192000 bytes, so this is 384000 bytes of silence.
  std::vector<uint8_t> twoSeconds(2 * 192000, 0);
  std::unique_ptr<AudioPlayback> playback = device->play(stereo16, twoSeconds);
  ASSERT_TRUE(playback);
  std::vector<std::string> played;
  // The new stream may not be listed the moment play returns, hence the repeated look.
  for (int i = 0; i < 50 && played.empty(); ++i) {
    played = sinksPlayedTo();
    if (played.empty()) std::this_thread::sleep_for(20ms);
  }
  // Comparing the whole list also catches a second stream, whichever sink it plays to.
  EXPECT_EQ(played, std::vector<std::string>{"console_card"});
  playback.reset();
  for (int i = 0; i < 50 && !sinksPlayedTo().empty(); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(sinksPlayedTo().empty()) << "a stop ends the stream";
}

TEST_F(SoundServerTest, NoSinkOfTheConsolesCardMeansNoServerSink) {
  test::ScopedEnv pulse("PULSE_SERVER", ("unix:" + socket().string()).c_str());
  // The daemon was started with -n and loads only the script's modules, so nothing there puts a
  // sink back. Its success also shows that the server still answers, so the lookup below fails for
  // want of a sink.
  ASSERT_EQ(pactl({"unload-module", "module-null-sink"}).exitCode, 0);  // every null sink
  EXPECT_FALSE(findServerSinkOfCard(0, api::kConsoleVendorId, api::kConsoleProductId));
}

}  // namespace
}  // namespace vxt::platform
