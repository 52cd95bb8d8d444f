#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"
#include "skin/core/SkinTypes.h"
#include "skin/core/WorkAreaProvider.h"

namespace vxt::skin {

// Saved window positions: one "WindowRelativePos" per window, the position as a fraction
// (0 to 65535, horizontal in the high 16 bits) of the room the window has to move in on
// the work area, so that it survives changes of resolution and task bar.
class WindowStateStore {
 public:
  static constexpr char kBaseKey[] = "SOFTWARE\\Dravenna Corporation\\GUILibrary\\SaveStates";
  static constexpr char kValueName[] = "WindowRelativePos";
  static constexpr std::uint32_t kCentred = 0x80008000;
  static constexpr std::size_t kMaxKeyPath = 2047;

  explicit WindowStateStore(const WorkAreaProvider& workArea,
                            platform::Registry registry = platform::Registry::fromEnvironment());

  PxRect GetWorkArea() const { return workArea_.GetWorkArea(); }

  // x, y: the window's top-left corner in screen pixels. Registry failures are ignored.
  void SaveWindowState(std::string_view appName, std::string_view windowName, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height);
  // The saved position for a window of that size; centred in its room when nothing valid is saved.
  void LoadWindowState(std::string_view appName, std::string_view windowName, std::int32_t& x, std::int32_t& y,
                       std::int32_t width, std::int32_t height) const;

  // The window's subkey below the base key: "<window>", or "Application\<app>\<window>".
  static std::string WindowSubkey(std::string_view appName, std::string_view windowName);

  // The value under kBaseKey + "\" + subkey, written to the per-user hive (the key is
  // created); false when it could not be written.
  bool WriteValue(std::string_view subkey, std::string_view name, const platform::RegistryValue& value);
  // The per-user value, else the machine's.
  std::optional<platform::RegistryValue> ReadValue(std::string_view subkey, std::string_view name,
                                                   std::size_t bufferBytes = platform::Registry::kAnySize) const;
  // A value of exactly 4 bytes (whatever its type), else `fallback`.
  std::uint32_t ReadDword(std::string_view subkey, std::string_view name, std::uint32_t fallback) const;

  // The arithmetic of the saved value, for a window of width x height on `workArea`.
  static std::uint32_t PackPosition(const PxRect& workArea, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height);
  static void UnpackPosition(std::uint32_t packed, const PxRect& workArea, std::int32_t width, std::int32_t height,
                             std::int32_t& x, std::int32_t& y);

 private:
  static std::optional<std::string> KeyPath(std::string_view subkey);

  const WorkAreaProvider& workArea_;
  platform::Registry registry_;
};

}  // namespace vxt::skin
