#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "api/ConsoleIds.h"
#include "api/SoundPlayer.h"
#include "platform/AudioOutput.h"
#include "platform/PacketSocket.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"
#include "sound/support/TestWav.h"

namespace vxt::api {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::samplePattern;
using test::wavBytes;
using test::WavLayout;

constexpr int kWaitMs = 10000;
constexpr size_t kMaxPacket = 64 * 1024;

void writeUsbId(const fs::path& root, int card, uint16_t vendor, uint16_t product) {
  fs::create_directories(root / "proc/asound" / ("card" + std::to_string(card)));
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x\n", vendor, product);
  std::ofstream(root / "proc/asound" / ("card" + std::to_string(card)) / "usbid") << text;
}

// A listening PCM node of card `card` under a device root: what the virtual console's
// audio sink offers, read here directly by the test.
platform::UniqueFd listenPcm(const fs::path& root, int card) {
  fs::create_directories(root / "snd");
  std::error_code ec;
  return platform::listenPacket(root / "snd" / ("pcmC" + std::to_string(card) + "D0p"), ec);
}

struct Received {
  platform::PcmFormat format;
  uint32_t announced = 0;
  std::vector<uint8_t> data;
};

class SoundPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    writeUsbId(dir_.path(), 3, kConsoleVendorId, kConsoleProductId);
    sink_ = listenPcm(dir_.path(), 3);
    ASSERT_TRUE(sink_);
  }

  fs::path sound(const std::string& name, const std::vector<uint8_t>& samples, const WavLayout& layout = {}) {
    fs::path path = dir_ / name;
    test::writeFile(path, wavBytes(layout, samples));
    return path;
  }

  // The next sound the player opened on the sink; none when no connection waits.
  platform::UniqueFd accepted() {
    std::error_code ec;
    return platform::acceptPacket(sink_.get(), ec);
  }

  static std::optional<Received> header(int fd) {
    std::error_code ec;
    std::vector<uint8_t> packet = platform::receivePacket(fd, kMaxPacket, kWaitMs, ec);
    Received r;
    std::optional<platform::PcmFormat> format = platform::decodeSinkHeader(packet, r.announced);
    if (ec || !format) return std::nullopt;
    r.format = *format;
    return r;
  }

  // Data packets until the player closes the connection.
  static void readToEnd(int fd, Received& r) {
    for (;;) {
      std::error_code ec;
      std::vector<uint8_t> packet = platform::receivePacket(fd, kMaxPacket, kWaitMs, ec);
      ASSERT_FALSE(ec) << ec.message();
      if (packet.empty()) return;
      r.data.insert(r.data.end(), packet.begin(), packet.end());
    }
  }

  // Plays `slot` and returns everything the sink received for it.
  std::optional<Received> playAndReceive(SoundPlayer& player, int slot) {
    if (!player.play(slot)) return std::nullopt;
    platform::UniqueFd conn = accepted();
    if (!conn) return std::nullopt;
    std::optional<Received> r = header(conn.get());
    player.stopAndRelease();
    if (r) readToEnd(conn.get(), *r);
    return r;
  }

  test::TempDir dir_;
  test::ScopedEnv root_{"VXT_DEVICE_ROOT", dir_.path().c_str()};
  platform::UniqueFd sink_;
};

TEST_F(SoundPlayerTest, PlaySendsTheFormatAndExactlyTheData) {
  WavLayout stereo;
  stereo.channels = 2;
  stereo.samplesPerSecond = 11025;
  stereo.bitsPerSample = 16;
  // More than one data packet's worth, and a file that holds less than its header claims.
  std::vector<uint8_t> samples = samplePattern(40000, 9);
  test::writeFile(dir_ / "long.wav", wavBytes(stereo, samples, 50000));
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(dir_ / "long.wav", binding));

  std::optional<Received> r = playAndReceive(player, binding);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->format.formatTag, 1);
  EXPECT_EQ(r->format.channels, 2);
  EXPECT_EQ(r->format.samplesPerSecond, 11025u);
  EXPECT_EQ(r->format.averageBytesPerSecond, 44100u);
  EXPECT_EQ(r->format.blockAlign, 4);
  EXPECT_EQ(r->format.bitsPerSample, 16);
  EXPECT_EQ(r->announced, samples.size());
  EXPECT_EQ(r->data, samples);
  EXPECT_FALSE(accepted()) << "one play, one sound";
}

TEST_F(SoundPlayerTest, SlotsFillInLoadOrderAndFailedLoadsKeepTheirBinding) {
  std::vector<uint8_t> first = samplePattern(100, 1), second = samplePattern(120, 2), third = samplePattern(140, 3);
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int bindings[5] = {0, 0, 0, 4, 0};
  EXPECT_TRUE(player.load(sound("a.wav", first), bindings[0]));
  EXPECT_FALSE(player.load(dir_ / "missing.wav", bindings[1]));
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
  std::optional<Received> r = playAndReceive(player, bindings[1]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->data, first);
  r = playAndReceive(player, bindings[2]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->data, second);
  r = playAndReceive(player, bindings[4]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->data, third);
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
  EXPECT_FALSE(accepted());

  std::vector<uint8_t> fresh = samplePattern(90, 7);
  ASSERT_TRUE(player.load(sound("fresh.wav", fresh), binding));
  EXPECT_EQ(binding, 0);
  std::optional<Received> r = playAndReceive(player, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->data, fresh);
}

TEST_F(SoundPlayerTest, SlotsOutsideTheLoadedOnesDoNotPlay) {
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(sound("a.wav", samplePattern(100, 1)), binding));
  for (int slot : {-1, 1, 4, 5, 1000}) EXPECT_FALSE(player.play(slot)) << slot;
  EXPECT_FALSE(accepted());
}

TEST_F(SoundPlayerTest, SecondPlayCutsTheFirstOff) {
  // Four seconds each: far longer than the two plays take, even on a loaded machine.
  std::vector<uint8_t> first = samplePattern(32000, 1), second = samplePattern(32000, 2);
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int a = 0, b = 0;
  ASSERT_TRUE(player.load(sound("a.wav", first), a));
  ASSERT_TRUE(player.load(sound("b.wav", second), b));

  Clock::time_point started = Clock::now();
  ASSERT_TRUE(player.play(a));
  platform::UniqueFd firstConn = accepted();
  ASSERT_TRUE(firstConn);
  std::optional<Received> firstSound = header(firstConn.get());
  ASSERT_TRUE(firstSound);

  ASSERT_TRUE(player.play(b));
  readToEnd(firstConn.get(), *firstSound);
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  EXPECT_LT(seconds, double(firstSound->announced) / firstSound->format.averageBytesPerSecond)
      << "the first sound ended before its length had played";

  platform::UniqueFd secondConn = accepted();
  ASSERT_TRUE(secondConn);
  std::optional<Received> secondSound = header(secondConn.get());
  ASSERT_TRUE(secondSound);
  while (secondSound->data.size() < secondSound->announced) {
    std::error_code ec;
    std::vector<uint8_t> packet = platform::receivePacket(secondConn.get(), kMaxPacket, kWaitMs, ec);
    ASSERT_FALSE(ec || packet.empty()) << "the second sound ended early";
    secondSound->data.insert(secondSound->data.end(), packet.begin(), packet.end());
  }
  EXPECT_EQ(secondSound->data, second);
  std::error_code ec;
  platform::receivePacket(secondConn.get(), kMaxPacket, 100, ec);
  EXPECT_EQ(ec, std::errc::timed_out) << "the second sound plays on until the player stops it";

  player.destroy();
  readToEnd(secondConn.get(), *secondSound);
  EXPECT_EQ(secondSound->data, second) << "nothing after the data";
}

TEST(SoundPlayerWithoutConsole, NothingPlaysWithoutTheConsolesCard) {
  test::TempDir dir;
  test::ScopedEnv root("VXT_DEVICE_ROOT", dir.path().c_str());
  test::writeFile(dir / "a.wav", wavBytes({}, samplePattern(100, 1)));
  SoundPlayer player(kConsoleVendorId, kConsoleProductId);
  int binding = 0;
  ASSERT_TRUE(player.load(dir / "a.wav", binding));
  EXPECT_FALSE(player.play(binding)) << "an empty device root has no card";

  // Another USB card with a sink of its own is not the console: it must stay silent.
  writeUsbId(dir.path(), 0, kConsoleVendorId, static_cast<uint16_t>(kConsoleProductId + 1));
  writeUsbId(dir.path(), 1, static_cast<uint16_t>(kConsoleVendorId + 1), kConsoleProductId);
  platform::UniqueFd other0 = listenPcm(dir.path(), 0), other1 = listenPcm(dir.path(), 1);
  ASSERT_TRUE(other0 && other1);
  EXPECT_FALSE(player.play(binding));
  std::error_code ec;
  EXPECT_FALSE(platform::acceptPacket(other0.get(), ec));
  EXPECT_FALSE(platform::acceptPacket(other1.get(), ec));
}

}  // namespace
}  // namespace vxt::api
