/*
 * Builds WAV files in memory, writes them to a temporary folder and checks what readWavFile makes
 * of them. A table of cases pairs each file with the samples expected from it, or with nothing
 * where the file must be refused, and one parameterised test runs them all. Separate tests cover
 * the format fields, the cap on sample bytes and paths that hold no file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "api/WavFile.h"
#include "platform/support/TempDir.h"
#include "sound/support/TestWav.h"

namespace vxt::api {
namespace {

using test::samplePattern;
using test::wavBytes;
using test::WavLayout;

// Works on its own copy, so the canonical file can be reused for each wrong tag. Exactly four
// bytes are overwritten, and the file must reach at least to offset + 4.
std::vector<uint8_t> withTag(std::vector<uint8_t> file, size_t offset, const char* tag) {
  std::copy_n(tag, 4, file.begin() + static_cast<std::ptrdiff_t>(offset));
  return file;
}

struct WavCase {
  // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
  // accepts there.
  std::string name;
  std::vector<uint8_t> file;
  std::optional<std::vector<uint8_t>> samples;  // what is read; nullopt: refused
};

// The sample count read is the smaller of the claimed size and what the file holds: a claim of
// 1000 over 200 bytes gives 200, a claim of 60 gives the first 60. Below 44 the file is refused,
// even when a claim of 43 stands before 200 real bytes.
std::vector<WavCase> wavCases() {
  const WavLayout mono;
  const std::vector<uint8_t> s100 = samplePattern(100, 1), s200 = samplePattern(200, 2);
  const std::vector<uint8_t> s44 = samplePattern(44, 3), s43 = samplePattern(43, 4);
  const std::vector<uint8_t> canonical = wavBytes(mono, s100);
  WavLayout longFormat;
  // Two extra bytes move the "data" tag from offset 36 to 38.
  longFormat.formatChunkSize = 18;
  return {
      {"Canonical", canonical, s100},
      {"ExactlyFortyFourSampleBytes", wavBytes(mono, s44), s44},
      {"FortyThreeSampleBytes", wavBytes(mono, s43), std::nullopt},
      {"EighteenByteFormatChunk", wavBytes(longFormat, s100), std::nullopt},
      {"ClaimLargerThanFile", wavBytes(mono, s200, 1000), s200},
      {"ClaimOfFourGigabytes", wavBytes(mono, s100, 0xFFFFFFFF), s100},
      {"ClaimSmallerThanFile", wavBytes(mono, s200, 60), std::vector<uint8_t>(s200.begin(), s200.begin() + 60)},
      {"ClaimBelowFortyFour", wavBytes(mono, s200, 43), std::nullopt},
      {"WrongRiffTag", withTag(canonical, 0, "RIFX"), std::nullopt},
      {"WrongWaveTag", withTag(canonical, 8, "WAVF"), std::nullopt},
      {"WrongFormatTag", withTag(canonical, 12, "fmt\0"), std::nullopt},
      {"WrongDataTag", withTag(canonical, 36, "DATA"), std::nullopt},
      {"ShorterThanHeader", std::vector<uint8_t>(canonical.begin(), canonical.begin() + 30), std::nullopt},
  };
}

class WavFileTest : public testing::TestWithParam<WavCase> {};

TEST_P(WavFileTest, ReadsOnlyTheCanonicalLayout) {
  const WavCase& c = GetParam();
  test::TempDir dir;
  test::writeFile(dir / "sound.wav", c.file);
  std::optional<WavSound> sound = readWavFile(dir / "sound.wav");
  // A refused file has no sound to look into, so the checks below must not be reached.
  if (!c.samples) {
    EXPECT_FALSE(sound);
    return;
  }
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->data, *c.samples);
  // A size claim is never trusted with memory: no more is allocated than the file holds.
  EXPECT_LE(sound->data.capacity(), c.file.size() - kWavHeaderSize);
  EXPECT_TRUE(std::equal(sound->header.begin(), sound->header.end(), c.file.begin()));
}

INSTANTIATE_TEST_SUITE_P(Files, WavFileTest, testing::ValuesIn(wavCases()),
                         [](const testing::TestParamInfo<WavCase>& info) { return info.param.name; });

TEST(WavFileFormat, CopiesEveryFieldOfTheFormatChunk) {
  WavLayout stereo;
  stereo.channels = 2;
  stereo.samplesPerSecond = 22050;
  stereo.bitsPerSample = 16;
  stereo.formatTag = 3;  // copied as it stands: the output decides what it can play
  test::TempDir dir;
  test::writeFile(dir / "stereo.wav", wavBytes(stereo, samplePattern(400, 5)));
  std::optional<WavSound> sound = readWavFile(dir / "stereo.wav");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->format.formatTag, 3);
  EXPECT_EQ(sound->format.channels, 2);
  EXPECT_EQ(sound->format.samplesPerSecond, 22050u);
  // Derived from the layout: 2 channels of 16 bits make a 4-byte frame, and 22050 frames of 4
  // bytes make 88200 bytes a second.
  EXPECT_EQ(sound->format.averageBytesPerSecond, 88200u);
  EXPECT_EQ(sound->format.blockAlign, 4);
  EXPECT_EQ(sound->format.bitsPerSample, 16);
}

TEST(WavFileFormat, SamplesBeyondTheSizeCapAreRefusedUnread) {
  test::TempDir dir;
  // The claim is close to 4 GiB, so the file's own length decides how much there is to read.
  std::vector<uint8_t> bytes = test::wavBytes({}, test::samplePattern(64, 1), 0xFFFFFFF0u);
  test::writeFile(dir / "huge.wav", bytes);
  // Growing the file fills it with zeros up to one byte past the cap; the second resize takes that
  // byte away and lands exactly on the cap, which is still accepted.
  std::filesystem::resize_file(dir / "huge.wav", kWavHeaderSize + kMaxWavSampleBytes + 1);  // sparse
  EXPECT_FALSE(readWavFile(dir / "huge.wav"));
  std::filesystem::resize_file(dir / "huge.wav", kWavHeaderSize + kMaxWavSampleBytes);
  auto sound = readWavFile(dir / "huge.wav");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->data.size(), kMaxWavSampleBytes);
}

TEST(WavFileFormat, MissingFileAndFolderAreRefused) {
  test::TempDir dir;
  EXPECT_FALSE(readWavFile(dir / "missing.wav"));
  // On Linux a folder can be opened for reading and fails only when read, so it is a different
  // case from a missing path.
  EXPECT_FALSE(readWavFile(dir.path()));
}

}  // namespace
}  // namespace vxt::api
