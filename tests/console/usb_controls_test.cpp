// The audio control requests of the console's USB form against its element values.
#include "virtual-console/ConsoleUsbControls.h"

#include <gtest/gtest.h>

#include "virtual-console/ConsoleAudioElements.h"

using namespace vxt::console;
using vxt::platform::UsbSetup;

namespace {

constexpr uint8_t kSetCur = 0x01, kGetCur = 0x81, kGetMin = 0x82, kGetMax = 0x83, kGetRes = 0x84;

// 0xA1 is a class request to an interface, device to host. The selector and the unit go in the
// high bytes: unit 21, selector 2, channel 1 give value 0x0201 and index 0x1500, whose low byte is
// interface 0.
UsbSetup get(uint8_t request, uint8_t unit, uint8_t selector, uint8_t channel, uint16_t length = 2) {
  return {0xA1, request, static_cast<uint16_t>(selector << 8 | channel), static_cast<uint16_t>(unit << 8), length};
}

// The host-to-device counterpart. The length is only what the request announces; the data is
// passed to take separately, so a test can make the two disagree.
UsbSetup set(uint8_t unit, uint8_t selector, uint8_t channel, uint16_t length) {
  return {0x21, kSetCur, static_cast<uint16_t>(selector << 8 | channel), static_cast<uint16_t>(unit << 8), length};
}

// Channels count from 0 here but from 1 in the requests, where 0 is the master. The element must
// exist, as the lookup is dereferenced unchecked.
long value(const ConsoleUsbControls& c, const char* element, size_t channel) {
  return c.values()[*findAudioElement(element)][channel];
}

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(UsbControls, VolumesSpanTheSignedRangeInOneStepsAroundThePowerUpLevel) {
  ConsoleUsbControls c;
  // 0xC000 of 0..65535 is 0x4000 (+64 dB) on the wire.
  EXPECT_EQ(c.answer(get(kGetCur, 21, 2, 1)), (Bytes{0x00, 0x40}));
  // The wire value is the element minus 32768, low byte first: 0 gives 0x8000 and 65535 gives
  // 0x7FFF.
  EXPECT_EQ(c.answer(get(kGetMin, 21, 2, 1)), (Bytes{0x00, 0x80}));
  EXPECT_EQ(c.answer(get(kGetMax, 21, 2, 2)), (Bytes{0xFF, 0x7F}));
  EXPECT_EQ(c.answer(get(kGetRes, 11, 2, 1)), (Bytes{0x01, 0x00}));

  // Wire channel 2 is element channel 1, and -32768 becomes 0.
  ASSERT_TRUE(c.take(set(21, 2, 2, 2), Bytes{0x00, 0x80}));
  EXPECT_EQ(value(c, "Speaker Playback Volume", 1), 0);
  EXPECT_EQ(value(c, "Speaker Playback Volume", 0), 0xC000) << "channel 1 left alone";
  ASSERT_TRUE(c.take(set(24, 2, 1, 2), Bytes{0xFF, 0x7F}));
  EXPECT_EQ(value(c, "PCM Capture Volume", 0), 65535);
  EXPECT_EQ(c.answer(get(kGetCur, 24, 2, 1)), (Bytes{0xFF, 0x7F}));
}

TEST(UsbControls, MutesAreTheSwitchesInvertedAndTheMicrophonesCaptureSwitchIsTheMaster) {
  ConsoleUsbControls c;
  EXPECT_EQ(c.answer(get(kGetCur, 11, 1, 1, 1)), Bytes{0});  // on: not muted
  ASSERT_TRUE(c.take(set(11, 1, 2, 1), Bytes{1}));
  EXPECT_EQ(value(c, "PCM Playback Switch", 1), 0);
  EXPECT_EQ(value(c, "PCM Playback Switch", 0), 1);
  // The microphone's mute is addressed as channel 0, the master, and lands in the element's only
  // tested channel, 0.
  ASSERT_TRUE(c.take(set(23, 1, 0, 1), Bytes{1}));
  EXPECT_EQ(value(c, "Mic Capture Switch", 0), 0);
  EXPECT_EQ(c.answer(get(kGetCur, 23, 1, 0, 1)), Bytes{1});
  // Resetting brings back the power-up value, so the switch is on again.
  c.reset();
  EXPECT_EQ(value(c, "Mic Capture Switch", 0), 1);
}

TEST(UsbControls, TheSelectorsPinsAreTheItemsFromOne) {
  ConsoleUsbControls c;
  EXPECT_EQ(c.answer(get(kGetCur, 25, 0, 0, 1)), Bytes{2});  // the microphone
  // Pin 3 is item 2, since items count from 0.
  ASSERT_TRUE(c.take(set(25, 0, 0, 1), Bytes{3}));
  EXPECT_EQ(value(c, "PCM Capture Source", 0), 2);  // the mix
  EXPECT_EQ(c.answer(get(kGetCur, 25, 0, 0, 1)), Bytes{3});
}

TEST(UsbControls, RequestsForNoControlAreStalledAndBadDataChangesNothing) {
  ConsoleUsbControls c;
  for (const UsbSetup& s : {get(kGetCur, 7, 2, 1),      // no such unit
                            get(kGetCur, 21, 2, 3),     // no third channel
                            get(kGetCur, 21, 2, 0),     // volumes are per channel
                            get(kGetCur, 22, 1, 1, 1),  // the line's capture has no mute
                            get(kGetMin, 11, 1, 1, 1),  // a mute has only its current value
                            get(kGetCur, 11, 3, 1),     // a control the unit lacks (bass)
                            get(kGetMax, 25, 0, 0, 1),  // the selector has only its current pin
                            get(kGetCur, 25, 1, 0, 1)})
    EXPECT_FALSE(c.answer(s)) << s.index << " " << s.value << " " << int(s.request);

  // A copy, not a reference, so the last check notices a change made by any of the refused
  // requests.
  const auto before = c.values();
  // 0 and 4 lie just outside the pins; 3 is accepted above.
  EXPECT_FALSE(c.take(set(25, 0, 0, 1), Bytes{0}));
  EXPECT_FALSE(c.take(set(25, 0, 0, 1), Bytes{4}));
  EXPECT_FALSE(c.take(set(21, 2, 1, 2), Bytes{0x00}));  // short
  EXPECT_FALSE(c.take(set(11, 1, 1, 1), Bytes{2}));
  EXPECT_FALSE(c.take(set(11, 1, 1, 1), Bytes{}));
  EXPECT_FALSE(c.take(set(30, 2, 1, 2), Bytes{0, 0}));  // a terminal has no controls
  // The unit, control and data size would fit, but the request is a read, which take must refuse.
  EXPECT_FALSE(c.take(get(kGetCur, 21, 2, 1), Bytes{0, 0}));
  EXPECT_EQ(c.values(), before);
}
