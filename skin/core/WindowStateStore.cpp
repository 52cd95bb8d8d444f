/*
 * Saves a window's position as two 16-bit fractions of the room it can move in, and turns them
 * back into pixels for the work area found at load time. Saving runs from PackPosition through
 * WindowSubkey to WriteValue; loading runs from ReadDword to UnpackPosition. Both directions take
 * the room from RoomX and RoomY, so the two halves of the arithmetic must change together. A
 * missing or unusable value becomes the centred one and takes the same path as a stored one.
 */
#include "skin/core/WindowStateStore.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace vxt::skin {

namespace {

// Stands for the far end of the room, so a fraction fits 16 bits and both axes fit one DWORD.
constexpr std::int64_t kFull = 65535;
// 32768 of 65535, half the room to within one step.
constexpr std::uint32_t kCentre = 0x8000;

// The value's data as a Windows caller's buffer would receive it.
std::vector<std::uint8_t> DataBytes(const platform::RegistryValue& value) {
  std::vector<std::uint8_t> data;
  auto addText = [&](const std::string& text) {
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
  };
  // Numbers go out lowest byte first, and strings carry their terminating zero, a list one more at
  // its end. These zeros count towards the size that ReadDword tests.
  switch (value.type()) {
    case platform::RegistryType::Dword:
      for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(value.number() >> shift));
      break;
    case platform::RegistryType::Binary:
      data = value.bytes();
      break;
    case platform::RegistryType::Sz:
    case platform::RegistryType::ExpandSz:
      addText(value.text());
      break;
    case platform::RegistryType::MultiSz:
      for (const std::string& text : value.strings()) addText(text);
      data.push_back(0);
      break;
  }
  return data;
}

// One fraction; nullopt when the window has no room to move in or lies outside it.
// Computed in 64 bits: a product that overflows 32 bits is out of range, not garbage.
std::optional<std::uint32_t> Fraction(std::int64_t position, std::int64_t room) {
  // Also keeps the division below from dividing by zero.
  if (room <= 0) return std::nullopt;
  // For example, x = 480 with 960 pixels of room gives 32767, truncated from 32767.5; a window at
  // the far end gives exactly 65535.
  const std::int64_t fraction = position * kFull / room;
  if (fraction < 0 || fraction > kFull) return std::nullopt;
  return static_cast<std::uint32_t>(fraction);
}

// Rounded to the nearest pixel: the saved fraction was truncated, and truncating again
// would move a window that is only closed and reopened up and left by a pixel each time.
std::int32_t Position(std::int64_t room, std::uint32_t fraction) {
  const std::int64_t product = room * fraction;
  // Adds half the divisor before dividing: 32767 over 960 pixels comes back as 480, where plain
  // truncation would give 479. The room is negative for a window larger than the work area;
  // division truncates towards zero, so the half is then subtracted. A room of -100 at the centre
  // gives -50, an equal overhang on both sides.
  const std::int64_t position = (product + (product < 0 ? -kFull / 2 : kFull / 2)) / kFull;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, INT32_MIN, INT32_MAX));
}

std::int64_t RoomX(const PxRect& workArea, std::int32_t width) {
  // The first operand is widened so that the whole subtraction runs in 64 bits. The result is
  // negative when the window is wider than the work area, which Fraction refuses and Position
  // accepts.
  return std::int64_t{workArea.right} - workArea.left - width;
}

std::int64_t RoomY(const PxRect& workArea, std::int32_t height) {
  return std::int64_t{workArea.bottom} - workArea.top - height;
}

}  // namespace

// The work area provider is kept by reference and must outlive the store; the registry is owned.
WindowStateStore::WindowStateStore(const WorkAreaProvider& workArea, platform::Registry registry)
    : workArea_(workArea), registry_(std::move(registry)) {}

std::string WindowStateStore::WindowSubkey(std::string_view appName, std::string_view windowName) {
  if (appName.empty()) return std::string(windowName);
  return "Application\\" + std::string(appName) + "\\" + std::string(windowName);
}

std::optional<std::string> WindowStateStore::KeyPath(std::string_view subkey) {
  std::string path = std::string(kBaseKey) + "\\" + std::string(subkey);
  // The limit counts the base key and the separator too. Callers treat a path that is too long
  // like a registry failure.
  if (path.size() > kMaxKeyPath) return std::nullopt;
  return path;
}

bool WindowStateStore::WriteValue(std::string_view subkey, std::string_view name,
                                  const platform::RegistryValue& value) {
  const std::optional<std::string> path = KeyPath(subkey);
  // setValue's result tests true on failure, hence the negation. Without a path the registry is
  // not touched.
  return path && !registry_.setValue(*path, name, value, platform::Hive::User);
}

std::optional<platform::RegistryValue> WindowStateStore::ReadValue(std::string_view subkey, std::string_view name,
                                                                   std::size_t bufferBytes) const {
  const std::optional<std::string> path = KeyPath(subkey);
  if (!path) return std::nullopt;
  return registry_.findValue(*path, name, bufferBytes);
}

std::uint32_t WindowStateStore::ReadDword(std::string_view subkey, std::string_view name,
                                          std::uint32_t fallback) const {
  const std::optional<platform::RegistryValue> value = ReadValue(subkey, name, 4);
  if (!value) return fallback;
  const std::vector<std::uint8_t> data = DataBytes(*value);
  // The size decides, not the type, so the four bytes of the string "abc" with its terminating
  // zero read as 0x00636261.
  if (data.size() != 4) return fallback;
  return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
         std::uint32_t{data[3]} << 24;
}

std::uint32_t WindowStateStore::PackPosition(const PxRect& workArea, std::int32_t x, std::int32_t y, std::int32_t width,
                                             std::int32_t height) {
  const std::optional<std::uint32_t> fx = Fraction(x, RoomX(workArea, width));
  const std::optional<std::uint32_t> fy = Fraction(y, RoomY(workArea, height));
  // One bad axis centres both; a valid fraction on the other axis is dropped.
  if (!fx || !fy) return kCentre << 16 | kCentre;
  // Fractions 0x7FFF across and 0 down pack to 0x7FFF0000.
  return *fx << 16 | *fy;
}

void WindowStateStore::UnpackPosition(std::uint32_t packed, const PxRect& workArea, std::int32_t width,
                                      std::int32_t height, std::int32_t& x, std::int32_t& y) {
  // The room is that of the present work area and size: the centre value gives 480 in a room of
  // 960 pixels and 800 in a room of 1600.
  x = Position(RoomX(workArea, width), packed >> 16);
  y = Position(RoomY(workArea, height), packed & 0xFFFF);
}

void WindowStateStore::SaveWindowState(std::string_view appName, std::string_view windowName, std::int32_t x,
                                       std::int32_t y, std::int32_t width, std::int32_t height) {
  const std::uint32_t packed = PackPosition(GetWorkArea(), x, y, width, height);
  WriteValue(WindowSubkey(appName, windowName), kValueName, platform::RegistryValue::dword(packed));
}

void WindowStateStore::LoadWindowState(std::string_view appName, std::string_view windowName, std::int32_t& x,
                                       std::int32_t& y, std::int32_t width, std::int32_t height) const {
  // Any 32-bit value splits into two fractions in range, so what was read needs no further check
  // before unpacking.
  const std::uint32_t packed = ReadDword(WindowSubkey(appName, windowName), kValueName, kCentred);
  UnpackPosition(packed, GetWorkArea(), width, height, x, y);
}

}  // namespace vxt::skin
