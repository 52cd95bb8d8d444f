/*
 * Tests how a window's position is stored as one 32-bit registry value and read back. Saving turns
 * x and y into fractions of the room, the work area's size less the window's, with x in the high
 * 16 bits and y in the low ones; loading reverses this. The fixture points the user and machine
 * hives at files in a temporary folder through environment variables, so the store and the tests'
 * own registry access meet there. Where no usable value exists, both halves count as 0x8000, which
 * centres the window.
 */
#include "skin/core/WindowStateStore.h"

#include <gtest/gtest.h>

#include "skin_core/support/SkinTestSupport.h"

namespace vxt::test {
namespace {

using platform::Hive;
using platform::Registry;
using platform::RegistryValue;

class FixedWorkArea : public skin::WorkAreaProvider {
 public:
  explicit FixedWorkArea(skin::PxRect area) : area_(area) {}
  skin::PxRect GetWorkArea() const override { return area_; }

 private:
  skin::PxRect area_;
};

// A 1024 x 768 screen with a 30-pixel task bar at the bottom.
const skin::PxRect kBottomBar{0, 0, 1024, 738};
const std::string kAppDialogKey = std::string(skin::WindowStateStore::kBaseKey) + "\\Application\\Voxtrel\\MainDlg";

class WindowStateStoreTest : public ::testing::Test {
 protected:
  Registry registry() const { return Registry::fromEnvironment(); }
  // read() gives a result that tests true on failure, so a value that cannot be read becomes
  // nullopt and stays distinct from a stored 0.
  std::optional<std::uint32_t> UserDword(const std::string& key) const {
    RegistryValue value = RegistryValue::dword(0);
    if (registry().read(key, skin::WindowStateStore::kValueName, Hive::User, value)) return std::nullopt;
    return value.number();
  }

  // Declared first because user_ and machine_ build their paths from it; on destruction the
  // variables are restored before the folder goes.
  test::TempFolder hives_;
  test::ScopedEnv user_{"VXT_REGISTRY_USER", (hives_.Path() / "user.reg").string()};
  test::ScopedEnv machine_{"VXT_REGISTRY_MACHINE", (hives_.Path() / "system.reg").string()};
  FixedWorkArea workArea_{kBottomBar};
};

TEST_F(WindowStateStoreTest, SavesTheFractionOfTheRoomAndLoadsTheSamePosition) {
  skin::WindowStateStore store(workArea_);
  // The room is 1024 - 600 = 424 by 738 - 340 = 398, so 212 and 199 are exactly half: 212 * 65535
  // / 424 = 32767.5, truncated to 0x7FFF in each half. Loading has to make up for the lost
  // fraction, as 0x7FFF * 424 / 65535 is just below 212.
  store.SaveWindowState("", "Voxtrel", 212, 199, 600, 340);
  EXPECT_EQ(UserDword(std::string(skin::WindowStateStore::kBaseKey) + "\\Voxtrel"), 0x7FFF7FFFu);
  std::int32_t x = 0, y = 0;
  store.LoadWindowState("", "Voxtrel", x, y, 600, 340);
  EXPECT_EQ(x, 212);
  EXPECT_EQ(y, 199);
  // Every position of a room survives the truncated fraction; a window reopened where it
  // was closed does not creep.
  for (const std::int32_t room : {1, 7, 424, 1280 - 560, 3840 - 600}) {
    for (std::int32_t position = 0; position <= room; ++position) {
      // The area exceeds the window by `room` on both axes, so one position tests both halves of
      // the value.
      const skin::PxRect area{0, 0, room + 600, room + 340};
      std::int32_t xOut = -1, yOut = -1;
      skin::WindowStateStore::UnpackPosition(skin::WindowStateStore::PackPosition(area, position, position, 600, 340),
                                             area, 600, 340, xOut, yOut);
      ASSERT_EQ(xOut, position) << "room " << room;
      ASSERT_EQ(yOut, position) << "room " << room;
    }
  }
}

TEST_F(WindowStateStoreTest, NothingSavedOpensCentred) {
  skin::WindowStateStore store(workArea_);
  std::int32_t x = 0, y = 0;
  store.LoadWindowState("", "Voxtrel", x, y, 600, 340);
  EXPECT_EQ(x, 212);
  EXPECT_EQ(y, 199);
}

TEST_F(WindowStateStoreTest, PositionsThatCannotBeExpressedAreSavedCentred) {
  // One axis out of range centres both: in the first case y = 100 would fit the room of 398, yet
  // its half becomes 0x8000 as well.
  struct Case {
    skin::PxRect area;
    std::int32_t x, y, width, height;
  } const cases[] = {
      {kBottomBar, -5, 100, 600, 340},   // left of the room
      {kBottomBar, 100, 500, 600, 340},  // below the room
      {kBottomBar, 0, 0, 1024, 340},     // no room to move in
      {kBottomBar, 0, 0, 1200, 340},     // wider than the work area
      {kBottomBar, 40000, 0, 600, 340},  // x * 65535 beyond 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::WindowStateStore::PackPosition(c.area, c.x, c.y, c.width, c.height), 0x80008000u)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  // Both ends of the room are valid: 0 packs to 0, and the full room, 424 and 398, to 0xFFFF in
  // each half.
  EXPECT_EQ(skin::WindowStateStore::PackPosition(kBottomBar, 0, 0, 600, 340), 0u);
  EXPECT_EQ(skin::WindowStateStore::PackPosition(kBottomBar, 424, 398, 600, 340), 0xFFFFFFFFu);
  // Products beyond 32 bits are computed, not wrapped: 2e9 * 65535 / (2^31 - 2) = 61034 (truncated).
  EXPECT_EQ(skin::WindowStateStore::PackPosition({0, 0, INT32_MAX, 738}, 2000000000, 0, 1, 340), 61034u << 16);

  skin::WindowStateStore store(workArea_);
  store.SaveWindowState("Voxtrel", "MainDlg", -5, 10, 600, 340);
  EXPECT_EQ(UserDword(kAppDialogKey), 0x80008000u);
}

// Measured from the screen origin, not from the work area's corner.
TEST_F(WindowStateStoreTest, TaskBarOnTheLeftKeepsXFromTheScreenOrigin) {
  FixedWorkArea leftBar({60, 0, 1024, 768});
  skin::WindowStateStore store(leftBar);
  // Counted from the work area's corner at 60, x = 0 would be -60, outside the room, and would be
  // saved centred.
  store.SaveWindowState("", "Voxtrel", 0, 0, 600, 340);
  std::int32_t x = -1, y = -1;
  store.LoadWindowState("", "Voxtrel", x, y, 600, 340);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(WindowStateStoreTest, ApplicationNameSelectsTheApplicationsSubkey) {
  EXPECT_EQ(skin::WindowStateStore::WindowSubkey("", "Voxtrel"), "Voxtrel");
  EXPECT_EQ(skin::WindowStateStore::WindowSubkey("Voxtrel", "MainDlg"), "Application\\Voxtrel\\MainDlg");

  skin::WindowStateStore store(workArea_);
  store.SaveWindowState("Voxtrel", "MainDlg", 0, 0, 600, 340);
  EXPECT_EQ(UserDword(kAppDialogKey), 0u);
  EXPECT_EQ(UserDword(std::string(skin::WindowStateStore::kBaseKey) + "\\MainDlg"), std::nullopt);
  std::int32_t x = -1, y = -1;
  store.LoadWindowState("", "MainDlg", x, y, 600, 340);  // not the application's value
  EXPECT_EQ(x, 212);
  store.LoadWindowState("Voxtrel", "MainDlg", x, y, 600, 340);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(WindowStateStoreTest, ReadsTheUserHiveFirstThenTheMachines) {
  Registry hives = registry();
  const std::string key = std::string(skin::WindowStateStore::kBaseKey) + "\\Voxtrel";
  ASSERT_FALSE(hives.setValue(key, skin::WindowStateStore::kValueName, RegistryValue::dword(0), Hive::Machine));
  skin::WindowStateStore store(workArea_);
  std::int32_t x = -1, y = -1;
  store.LoadWindowState("", "Voxtrel", x, y, 600, 340);
  EXPECT_EQ(x, 0);  // from the machine hive

  ASSERT_FALSE(hives.setValue(key, skin::WindowStateStore::kValueName, RegistryValue::dword(0xFFFFFFFF), Hive::User));
  // The user hive's 0xFFFFFFFF now hides the machine hive's 0 and gives the far end of the room.
  store.LoadWindowState("", "Voxtrel", x, y, 600, 340);
  EXPECT_EQ(x, 424);
  EXPECT_EQ(y, 398);
}

// A value counts only if it is exactly 4 bytes long, whatever its type.
TEST_F(WindowStateStoreTest, OnlyFourByteValuesCount) {
  Registry hives = registry();
  const std::string subkey = "Voxtrel";
  const std::string key = std::string(skin::WindowStateStore::kBaseKey) + "\\" + subkey;
  skin::WindowStateStore store(workArea_);
  // Bytes are read little-endian, so 02 00 01 00 gives 0x00010002. A string counts with its
  // terminating zero: "abc" takes 4 bytes, 61 62 63 00, while "abcd" takes 5 and leaves the
  // fallback passed to ReadDword.
  struct Case {
    RegistryValue value;
    std::uint32_t expected;
  } const cases[] = {
      {RegistryValue::dword(0x00010002), 0x00010002},
      {RegistryValue::binary({0x02, 0x00, 0x01, 0x00}), 0x00010002},
      {RegistryValue::binary({0x02, 0x00, 0x01}), 0x80008000},
      {RegistryValue::binary({0x02, 0x00, 0x01, 0x00, 0x00}), 0x80008000},
      {RegistryValue::string("abc"), 0x00636261},
      {RegistryValue::string("abcd"), 0x80008000},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(hives.setValue(key, skin::WindowStateStore::kValueName, c.value, Hive::User));
    EXPECT_EQ(store.ReadDword(subkey, skin::WindowStateStore::kValueName, 0x80008000), c.expected);
  }
}

TEST_F(WindowStateStoreTest, KeyPathsBeyond2047CharactersAreIgnored) {
  skin::WindowStateStore store(workArea_);
  const std::string longName(2100, 'w');
  // The name alone passes the limit. Had this value been stored and read, loading would give 0 and
  // 0 rather than the centre.
  store.SaveWindowState("", longName, 0, 0, 600, 340);
  std::int32_t x = -1, y = -1;
  store.LoadWindowState("", longName, x, y, 600, 340);
  EXPECT_EQ(x, 212);
  EXPECT_EQ(y, 199);
}

}  // namespace
}  // namespace vxt::test
