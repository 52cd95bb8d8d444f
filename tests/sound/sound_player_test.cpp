// The sound player on the virtual console's card, through the same ALSA path a real
// console's output takes; the console reports what its output heard.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/ConsoleIds.h"
#include "api/SoundPlayer.h"
#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"
#include "sound/support/TestWav.h"

namespace vxt::api {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::samplePattern;
using test::wavBytes;
using test::WavLayout;

void writeUsbId(const fs::path& root, int card, uint16_t vendor, uint16_t product) {
  fs::create_directories(root / "proc/asound" / ("card" + std::to_string(card)));
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x\n", vendor, product);
  std::ofstream(root / "proc/asound" / ("card" + std::to_string(card)) / "usbid") << text;
}

std::string crcOf(const std::vector<uint8_t>& data) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  return text;
}

class SoundPlayerTest : public test::VirtualConsoleFixture {
 protected:
  fs::path sound(const std::string& name, const std::vector<uint8_t>& samples, const WavLayout& layout = {}) {
    fs::path path = root() / name;
    test::writeFile(path, wavBytes(layout, samples));
    return path;
  }

  // The sounds the console's output heard, once there are `count`; empty if they never came.
  QJsonArray sounds(int count) {
    QJsonArray played;
    waitForState([&](const QJsonObject& s) {
      played = s["sounds"].toArray();
      return played.size() >= count;
    });
    return played.size() >= count ? played : QJsonArray{};
  }

  // Plays `slot` to its end and returns what the console heard of it.
  std::optional<QJsonObject> playAndReceive(SoundPlayer& player, int slot) {
    int before = static_cast<int>(state()["sounds"].toArray().size());
    if (!player.play(slot)) return std::nullopt;
    QJsonArray played = sounds(before + 1);
    if (played.isEmpty()) return std::nullopt;
    return played.last().toObject();
  }

  // aplay as another program on the console's output: its exit code and what it said.
  test::ProgramOutput aplay(const fs::path& file) {
    return test::runProgram({"/bin/sh", "-c", "exec aplay -q -D voxtrel:CARD=0 \"$0\" 2>&1", file.string()});
  }
};

TEST_F(SoundPlayerTest, PlaySendsTheFormatAndExactlyTheData) {
  WavLayout stereo;
  stereo.channels = 2;
  stereo.samplesPerSecond = 11025;
  stereo.bitsPerSample = 16;
  // More than one data packet's worth, and a file that holds less than its header claims.
  std::vector<uint8_t> samples = samplePattern(40000, 9);
  test::writeFile(root() / "long.wav", wavBytes(stereo, samples, 50000));
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(root() / "long.wav", binding));

  std::optional<QJsonObject> r = playAndReceive(player, binding);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["formatTag"].toInt(), 1);
  EXPECT_EQ((*r)["channels"].toInt(), 2);
  EXPECT_EQ((*r)["samplesPerSecond"].toInt(), 11025);
  EXPECT_EQ((*r)["bitsPerSample"].toInt(), 16);
  EXPECT_EQ((*r)["bytes"].toInt(), static_cast<int>(samples.size()));
  EXPECT_EQ((*r)["crc32"].toString().toStdString(), crcOf(samples));
  EXPECT_FALSE((*r)["cutOff"].toBool());
  // The output is paced as a device's: 40000 bytes at 44100 bytes a second.
  EXPECT_GE((*r)["endedMs"].toInteger() - (*r)["startedMs"].toInteger(), 800);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(state()["sounds"].toArray().size(), 1) << "one play, one sound";
}

TEST_F(SoundPlayerTest, SlotsFillInLoadOrderAndFailedLoadsKeepTheirBinding) {
  std::vector<uint8_t> first = samplePattern(100, 1), second = samplePattern(120, 2), third = samplePattern(140, 3);
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int bindings[5] = {0, 0, 0, 4, 0};
  EXPECT_TRUE(player.load(sound("a.wav", first), bindings[0]));
  EXPECT_FALSE(player.load(root() / "missing.wav", bindings[1]));
  EXPECT_TRUE(player.load(sound("b.wav", second), bindings[2]));
  EXPECT_FALSE(player.load(sound("short.wav", samplePattern(20, 4)), bindings[3]));
  EXPECT_TRUE(player.load(sound("c.wav", third), bindings[4]));

  EXPECT_EQ(bindings[0], 0);
  EXPECT_EQ(bindings[1], 0);
  EXPECT_EQ(bindings[2], 1);
  EXPECT_EQ(bindings[3], 4);
  EXPECT_EQ(bindings[4], 2);
  EXPECT_EQ(player.loadedCount(), 3);
  // A sound whose file did not load plays whatever its binding names: here slot 0.
  for (auto [binding, samples] : {std::pair{bindings[1], first}, {bindings[2], second}, {bindings[4], third}}) {
    std::optional<QJsonObject> r = playAndReceive(player, binding);
    ASSERT_TRUE(r) << binding;
    EXPECT_EQ((*r)["crc32"].toString().toStdString(), crcOf(samples)) << binding;
  }
}

TEST_F(SoundPlayerTest, SixthLoadFailsAndReleaseAllEmptiesEverySlot) {
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  fs::path path = sound("a.wav", samplePattern(100, 1));
  for (int i = 0; i < SoundPlayer::kSlots; ++i) {
    int binding = -1;
    ASSERT_TRUE(player.load(path, binding));
    EXPECT_EQ(binding, i);
  }
  int binding = 3;
  EXPECT_FALSE(player.load(path, binding));
  EXPECT_EQ(binding, 3);
  EXPECT_EQ(player.loadedCount(), 5);

  player.releaseAll();
  EXPECT_EQ(player.loadedCount(), 0);
  EXPECT_FALSE(player.play(0));

  std::vector<uint8_t> fresh = samplePattern(90, 7);
  ASSERT_TRUE(player.load(sound("fresh.wav", fresh), binding));
  EXPECT_EQ(binding, 0);
  std::optional<QJsonObject> r = playAndReceive(player, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["crc32"].toString().toStdString(), crcOf(fresh));
  EXPECT_EQ(state()["sounds"].toArray().size(), 1) << "the play after releaseAll was the only one";
}

TEST_F(SoundPlayerTest, SlotsOutsideTheLoadedOnesDoNotPlay) {
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(sound("a.wav", samplePattern(100, 1)), binding));
  for (int slot : {-1, 1, 4, 5, 1000}) EXPECT_FALSE(player.play(slot)) << slot;
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(state()["sounds"].toArray().isEmpty());
}

// What a card's PCM refuses is refused, and nothing reaches the output.
TEST_F(SoundPlayerTest, FormatsTheOutputRefusesDoNotPlay) {
  struct Case {
    const char* title;
    WavLayout layout;
  };
  for (const Case& c : {Case{"floating point", {3, 1, 8000, 32, 16}}, Case{"12-bit samples", {1, 1, 8000, 12, 16}},
                        Case{"no channels", {1, 0, 8000, 8, 16}}}) {
    SoundPlayer player(kConsoleVendorId, kConsoleProductId);
    int binding = 0;
    ASSERT_TRUE(player.load(sound("odd.wav", samplePattern(960, 1), c.layout), binding)) << c.title;
    EXPECT_FALSE(player.play(binding)) << c.title;
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(state()["sounds"].toArray().isEmpty());
}

// The output is free for other programs once a sound has ended, and only then.
TEST_F(SoundPlayerTest, OutputIsBusyOnlyWhileASoundPlays) {
  std::vector<uint8_t> longSound = samplePattern(16000, 1);  // two seconds
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0, shortBinding = 0;
  ASSERT_TRUE(player.load(sound("long.wav", longSound), binding));
  ASSERT_TRUE(player.load(sound("short.wav", samplePattern(800, 2)), shortBinding));
  fs::path other = sound("other.wav", samplePattern(400, 3));

  ASSERT_TRUE(player.play(binding));
  test::ProgramOutput busy = aplay(other);
  EXPECT_NE(busy.exitCode.value_or(0), 0);
  EXPECT_NE(busy.out.find("busy"), std::string::npos) << busy.out;

  player.stopAndRelease();
  ASSERT_TRUE(player.play(shortBinding));
  ASSERT_EQ(sounds(2).size(), 2);  // the short one ended on its own
  test::ProgramOutput free = aplay(other);
  EXPECT_EQ(free.exitCode.value_or(-1), 0) << free.out;
  QJsonObject byAplay = sounds(3)[2].toObject();  // aplay played into the console's output
  EXPECT_EQ(byAplay["samplesPerSecond"].toInt(), 8000);
  EXPECT_EQ(byAplay["channels"].toInt(), 1);
  EXPECT_GE(byAplay["bytes"].toInt(), 400);
}

// Another program playing on the console's output: the play is refused at once.
TEST_F(SoundPlayerTest, AnOutputHeldByAnotherProgramRefusesThePlay) {
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(sound("short.wav", samplePattern(800, 2)), binding));
  // The holder tries again until it has the output, since a probe may have it for a moment.
  test::ChildProgram holder({"/bin/sh", "-c",
                             "until aplay -q -D voxtrel:CARD=0 \"$0\" 2>/dev/null; do sleep 0.05; done",
                             sound("long.wav", samplePattern(80000, 1)).string()});  // ten seconds
  ASSERT_TRUE(holder.started());
  fs::path probe = sound("probe.wav", samplePattern(80, 3));
  bool held = false;
  for (int i = 0; i < 100 && !held; ++i) {
    held = aplay(probe).out.find("busy") != std::string::npos;
    if (!held) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(held) << "aplay never held the output";
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(player.play(binding));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the play waited for the other program";
}

TEST_F(SoundPlayerTest, SecondPlayCutsTheFirstOff) {
  // Four seconds each: far longer than the plays take, even on a loaded machine.
  std::vector<uint8_t> first = samplePattern(32000, 1), second = samplePattern(32000, 2);
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int a = 0, b = 0;
  ASSERT_TRUE(player.load(sound("a.wav", first), a));
  ASSERT_TRUE(player.load(sound("b.wav", second), b));

  ASSERT_TRUE(player.play(a));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(player.play(b));
  QJsonObject cut = sounds(1)[0].toObject();
  EXPECT_TRUE(cut["cutOff"].toBool());
  EXPECT_LT(cut["bytes"].toInt(), static_cast<int>(first.size()));
  EXPECT_LT(cut["endedMs"].toInteger() - cut["startedMs"].toInteger(), 4000) << "cut off before its length";

  // The second plays on until the player stops it.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(state()["sounds"].toArray().size(), 1);
  player.destroy();
  EXPECT_TRUE(sounds(2)[1].toObject()["cutOff"].toBool());
}

// Pulled out while it plays, the console's output ends the sound as a vanished card's
// does, and nothing plays until it is back.
TEST_F(SoundPlayerTest, UnpluggingEndsTheSoundAndPluggingInBringsTheOutputBack) {
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(sound("long.wav", samplePattern(32000, 1)), binding));
  ASSERT_TRUE(player.play(binding));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_TRUE(sounds(1)[0].toObject()["cutOff"].toBool());
  EXPECT_FALSE(player.play(binding)) << "no card";
  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(player.play(binding));
  std::this_thread::sleep_for(200ms);
  player.destroy();
  EXPECT_EQ(sounds(2).size(), 2);
}

TEST(SoundPlayerWithoutConsole, NothingPlaysWithoutTheConsolesCard) {
  test::TempDir dir;
  test::ScopedEnv root("VXT_DEVICE_ROOT", dir.path().c_str());
  test::writeFile(dir / "a.wav", wavBytes({}, samplePattern(100, 1)));
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(dir / "a.wav", binding));
  EXPECT_FALSE(player.play(binding)) << "an empty device root has no card";

  // Other USB cards are not the console: nothing plays.
  writeUsbId(dir.path(), 0, kConsoleVendorId, static_cast<uint16_t>(kConsoleProductId + 1));
  writeUsbId(dir.path(), 1, static_cast<uint16_t>(kConsoleVendorId + 1), kConsoleProductId);
  EXPECT_FALSE(player.play(binding));
}

}  // namespace
}  // namespace vxt::api
