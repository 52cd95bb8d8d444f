// The console's mixer on the card the kernel's USB audio driver makes of the console's
// whole USB device (vxt-console start --usb --gadgetfs) in the kernel lab: the driver names
// every element as the console's plugin card does, the library maps every line of it,
// and reads from the device reach the library. Writes only where the gadget keeps them:
// gadgetfs lets the host finish a control write before the device has read it, so of
// two writes in a row (the two channels of a volume) the first can be lost
// (docs/architecture.md); a selection and the microphone's capture switch are one each.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "api_e2e/support/ChildProgram.h"
#include "mixer/ConsoleMixer.h"
#include "mixer/SystemMixerBackend.h"
#include "platform/usb/GadgetFs.h"
#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleIdentity.h"

using namespace vxt;
using namespace std::chrono_literals;

namespace {

constexpr const char* kConsoleName = "Velmora Voxtrel";
// alsactl restores (or, without a saved state, initialises) every new card from udev;
// its writes would come in bursts the gadget cannot keep. Masked while the card is made.
constexpr const char* kAlsaRestoreMask = "/run/udev/rules.d/90-alsa-restore.rules";

const std::string kRoot = "/tmp/vxt-gadgetfs-mixer";

int runConsole(const std::vector<std::string>& args) {
  std::vector<std::string> argv{VXT_CONSOLE};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--root", kRoot});
  return test::runProgram(argv, 30s).exitCode.value_or(-1);
}

// The card whose usbid is the console's, or -1.
int consoleCard() {
  for (int n = 0; n < 32; ++n) {
    std::ifstream usbid("/proc/asound/card" + std::to_string(n) + "/usbid");
    std::string id;
    char expected[10];
    std::snprintf(expected, sizeof expected, "%04x:%04x", console::kVendorId, console::kProductId);
    if (usbid >> id && id == expected) return n;
  }
  return -1;
}

struct Element {
  std::string type;
  uint32_t channels = 0;
  std::vector<std::string> items;
  long dbMin = 0, dbMax = 0;
};

std::map<std::string, Element> cardElements(int card) {
  std::map<std::string, Element> out;
  snd_hctl_t* hctl = nullptr;
  if (snd_hctl_open(&hctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0) return out;
  snd_hctl_load(hctl);
  snd_ctl_elem_info_t* info;
  snd_ctl_elem_info_alloca(&info);
  for (snd_hctl_elem_t* e = snd_hctl_first_elem(hctl); e; e = snd_hctl_elem_next(e)) {
    if (snd_hctl_elem_info(e, info) < 0) continue;
    Element el;
    el.type = snd_ctl_elem_type_name(snd_ctl_elem_info_get_type(info));
    el.channels = snd_ctl_elem_info_get_count(info);
    if (snd_ctl_elem_info_get_type(info) == SND_CTL_ELEM_TYPE_ENUMERATED) {
      for (unsigned i = 0; i < snd_ctl_elem_info_get_items(info); ++i) {
        snd_ctl_elem_info_set_item(info, i);
        snd_hctl_elem_info(e, info);
        el.items.push_back(snd_ctl_elem_info_get_item_name(info));
      }
    }
    unsigned int tlv[64];
    if (snd_ctl_elem_info_is_tlv_readable(info) && snd_hctl_elem_tlv_read(e, tlv, sizeof tlv) >= 0)
      snd_tlv_get_dB_range(tlv, snd_ctl_elem_info_get_min(info), snd_ctl_elem_info_get_max(info), &el.dbMin, &el.dbMax);
    out[snd_hctl_elem_get_name(e)] = el;
  }
  snd_hctl_close(hctl);
  return out;
}

// The console's own element values, as vxt-console state reports them.
std::map<std::string, std::vector<long>> deviceValues() {
  auto r = test::runProgram({VXT_CONSOLE, "state", "--json", "--root", kRoot}, 10s);
  std::map<std::string, std::vector<long>> out;
  QJsonObject mixer = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["mixer"].toObject();
  for (auto it = mixer.begin(); it != mixer.end(); ++it)
    for (const auto& v : it.value().toArray()) out[it.key().toStdString()].push_back(v.toInteger());
  return out;
}

// Why the console's whole USB device cannot be made here, or "" (the kernel lab has
// gadgetfs and dummy_hcd; mounting the file system takes root).
std::string unavailableReason() {
  if (::getuid() != 0) return "serving a USB device through gadgetfs takes root";
  return platform::GadgetFsDevice::unavailableReason("/dev/gadget");
}

bool eventually(const std::function<bool()>& condition, std::chrono::seconds bound = 3s) {
  for (auto until = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(20ms))
    if (condition()) return true;
  return condition();
}

class KernelCard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!unavailableReason().empty()) return;
    std::filesystem::create_directories(std::filesystem::path(kAlsaRestoreMask).parent_path());
    std::ofstream(kAlsaRestoreMask).flush();
    test::runProgram({"/usr/bin/udevadm", "control", "--reload"});
    started_ = runConsole({"start", "--usb", "--gadgetfs"}) == 0;
    for (int i = 0; started_ && i < 200 && (card_ = consoleCard()) < 0; ++i) std::this_thread::sleep_for(50ms);
    test::runProgram({"/usr/bin/udevadm", "settle", "--timeout=20"});
  }
  static void TearDownTestSuite() {
    if (!unavailableReason().empty()) return;
    if (started_) runConsole({"stop"});
    std::filesystem::remove(kAlsaRestoreMask);
    test::runProgram({"/usr/bin/udevadm", "control", "--reload"});
  }
  void SetUp() override {
    if (std::string why = unavailableReason(); !why.empty())
      GTEST_SKIP() << why << " (the kernel lab has it: tools/lab/lab.sh run lab)";
    ASSERT_TRUE(started_) << "vxt-console start --usb --gadgetfs failed";
    ASSERT_GE(card_, 0) << "the kernel made no card of the console";
    // The package's names of the card, as an installation has them.
    setenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" VXT_INSTALLED_ALSA_CONFIG, 1);
    snd_config_update_free_global();
  }

  std::unique_ptr<mixer::ConsoleMixer> open(int32_t playback = 5) {
    auto m = std::make_unique<mixer::ConsoleMixer>(mixer::makeSystemMixerBackend(),
                                                   mixer::ConsoleMixer::Client::ControlPanel);
    return m->Open([this](uint32_t msg, uintptr_t, intptr_t) { received_.push_back(msg); }, kConsoleName, playback, 3)
               ? std::move(m)
               : nullptr;
  }

  // Waits (bounded) until the mixer's descriptors are readable, then handles them.
  static bool pump(mixer::ConsoleMixer& m, int timeoutMs) {
    std::vector<pollfd> fds;
    for (int fd : m.PollDescriptors()) fds.push_back({fd, POLLIN, 0});
    if (fds.empty() || ::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    m.HandleEvents();
    return true;
  }

  std::vector<uint32_t> received_;

  static inline bool started_ = false;
  static inline int card_ = -1;
};

}  // namespace

TEST_F(KernelCard, TheDriverNamesEveryElementAsThePluginCardDoes) {
  std::map<std::string, Element> made = cardElements(card_);
  std::set<std::string> names, expected;
  for (const auto& [name, e] : made) names.insert(name);
  for (const console::AudioElement& e : console::consoleAudioElements()) expected.insert(e.name);
  EXPECT_EQ(names, expected);
  for (const console::AudioElement& e : console::consoleAudioElements()) {
    auto it = made.find(e.name);
    if (it == made.end()) continue;
    const Element& k = it->second;
    EXPECT_EQ(k.channels, e.channels) << e.name;
    EXPECT_EQ(k.type, e.kind == console::ElementKind::Volume   ? "INTEGER"
                      : e.kind == console::ElementKind::Switch ? "BOOLEAN"
                                                               : "ENUMERATED")
        << e.name;
    EXPECT_EQ(k.items, std::vector<std::string>(e.items.begin(), e.items.end())) << e.name;
    // The steps of a volume are the kernel's guess (it tests the device with writes the
    // gadget may lose); the dB range comes from the device's answers alone.
    if (e.kind == console::ElementKind::Volume) {
      EXPECT_EQ(k.dbMin, console::kVolumeMinCentiDb) << e.name;
      EXPECT_EQ(k.dbMax, console::kVolumeMaxCentiDb) << e.name;
    }
  }
  // As amixer shows them: the simple elements the library maps.
  auto r = test::runProgram({"/usr/bin/amixer", "-c", std::to_string(card_), "scontrols"});
  for (const char* simple :
       {"'Speaker',0", "'PCM',0", "'Mic',0", "'CD',0", "'Line',0", "'Synthesizer',0", "'PCM Capture Source',0"})
    EXPECT_NE(r.out.find(std::string("Simple mixer control ") + simple), std::string::npos) << simple << r.out;
}

TEST_F(KernelCard, TheLibraryFindsTheCardByItsNameAndCountsAndMapsEveryLine) {
  EXPECT_FALSE(open(4)) << "the console has five playback sources";
  auto m = open();
  ASSERT_TRUE(m);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_TRUE(m->GetMasterVolume(a, b, c, d));
  EXPECT_TRUE(m->GetMasterMute(a, b));
  for (uint32_t s = 0; s < 5; ++s) {
    EXPECT_TRUE(m->GetPlaybackVolume(s, a, b)) << s;
    EXPECT_TRUE(m->GetPlaybackMute(s, a)) << s;
  }
  for (uint32_t s = 0; s < 3; ++s) EXPECT_TRUE(m->GetRecordingVolume(s, a, b)) << s;
  EXPECT_TRUE(m->GetRecordingSelection(a));
  EXPECT_TRUE(m->GetRecordingSwitch(a));
}

// The kernel writes only the first channel of each volume while it makes the card (its
// test of the steps), so the second channels, the switches and the selection are the
// device's own values as the kernel read them.
TEST_F(KernelCard, ReadsFromTheDeviceReachTheLibrary) {
  auto m = open();
  ASSERT_TRUE(m);
  std::map<std::string, std::vector<long>> device = deviceValues();
  ASSERT_FALSE(device.empty());
  auto right = [&](const char* element) { return device[element].at(1); };
  // A volume whose steps came out as 2 reads back within one of them.
  constexpr long kStep = 2;
  uint32_t l = 0, r = 0, c = 0, d = 0;
  ASSERT_TRUE(m->GetMasterVolume(l, r, c, d));
  EXPECT_NEAR(long(r), right("Speaker Playback Volume"), kStep);
  const char* playback[] = {"PCM", "Mic", "CD", "Line", "Synthesizer"};
  for (uint32_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(m->GetPlaybackVolume(s, l, r));
    EXPECT_NEAR(long(r), right((std::string(playback[s]) + " Playback Volume").c_str()), kStep) << s;
    uint32_t muted = 9;
    ASSERT_TRUE(m->GetPlaybackMute(s, muted));
    const auto& sw = device[std::string(playback[s]) + " Playback Switch"];
    EXPECT_EQ(muted, sw.at(0) == 0 || sw.at(1) == 0 ? 1u : 0u) << s;
  }
  const char* recording[] = {"Line", "Mic", "PCM"};
  for (uint32_t s = 0; s < 3; ++s) {
    ASSERT_TRUE(m->GetRecordingVolume(s, l, r));
    EXPECT_NEAR(long(r), right((std::string(recording[s]) + " Capture Volume").c_str()), kStep) << s;
  }
  uint32_t index = 9, on = 9;
  ASSERT_TRUE(m->GetRecordingSelection(index));
  EXPECT_EQ(long(index), device["PCM Capture Source"].at(0));
  ASSERT_TRUE(m->GetRecordingSwitch(on));
  EXPECT_EQ(long(on), device["Mic Capture Switch"].at(0));
}

TEST_F(KernelCard, ASelectionAndTheMicrophonesCaptureSwitchReachTheDevice) {
  auto m = open();
  ASSERT_TRUE(m);
  for (uint32_t index : {0u, 2u, 1u}) {
    ASSERT_TRUE(m->SetRecordingSelection(index));
    EXPECT_TRUE(eventually([&] { return deviceValues()["PCM Capture Source"] == std::vector<long>{long(index)}; }))
        << index;
  }
  for (uint32_t on : {0u, 1u}) {
    ASSERT_TRUE(m->SetRecordingSwitch(on));
    EXPECT_TRUE(eventually([&] { return deviceValues()["Mic Capture Switch"] == std::vector<long>{long(on)}; })) << on;
  }
}

// Unplugging closes the gadget's controller file, which takes the device off the bus.
TEST_F(KernelCard, UnpluggingIsALineChangeAndPluggingInMakesTheCardAgainAtPowerUp) {
  auto m = open();
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->SetRecordingSelection(0));
  ASSERT_TRUE(eventually([] { return deviceValues()["PCM Capture Source"] == std::vector<long>{0}; }));
  pump(*m, 100);
  received_.clear();
  ASSERT_EQ(runConsole({"unplug"}), 0);
  EXPECT_TRUE(eventually([] { return consoleCard() < 0; }, 15s)) << "the card went away";
  EXPECT_TRUE(eventually([&] { return pump(*m, 100) && !received_.empty(); }, 5s));
  ASSERT_FALSE(received_.empty());
  EXPECT_EQ(received_[0], mixer::kMixerLineChange);
  uint32_t index = 9;
  EXPECT_FALSE(m->GetRecordingSelection(index));

  ASSERT_EQ(runConsole({"plug"}), 0);
  ASSERT_TRUE(eventually([] { return consoleCard() >= 0; }, 15s));
  card_ = consoleCard();
  test::runProgram({"/usr/bin/udevadm", "settle", "--timeout=20"});
  auto again = open();
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->GetRecordingSelection(index));
  EXPECT_EQ(index, 1u) << "the microphone, as at power-up";
}
