#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cpl/objects/ControlIds.h"

namespace vxt::cpl {

// How the start-up registers an object with the skin manager.
enum class SkinCall { Object, Control };

// One skin object of the main window, in registration order.
struct SkinObjectEntry {
  int32_t id;           // skin object id, also the control id of its window
  const char* typeTag;  // "CPXBUTTON", ...
  const char* name;     // image and script object name; empty for statics
  SkinCall call;
  const char* parent;            // parent object name; empty for the dialog and the drop-down list
  const char* positioningImage;  // only for the dialog
  uint32_t positioningColour;    // COLORREF 0x00BBGGRR; 0 for objects
  int32_t valueCount;
  uint32_t pages;               // bit p set: exists on page p, in mode 1 only
  std::array<int32_t, 4> rect;  // fixed rectangle of an object (left, top, right, bottom)
};

inline constexpr int kMainPageCount = 3;
inline constexpr const char* kMainDialogName = "MainDlg";
inline constexpr const char* kPositioningImageName = "MainDlgPos";
inline constexpr const char* kScriptFileName = "vxt_script.txt";
inline constexpr const char* kPaletteFileName = "def256c.bmp";
inline constexpr const char* kCaptionFontName = "blackFont";

std::span<const SkinObjectEntry> skinObjectTable();
const SkinObjectEntry* findSkinObject(int32_t id);

// Red, green and blue of a COLORREF.
constexpr uint8_t colourRed(uint32_t c) { return c & 0xFF; }
constexpr uint8_t colourGreen(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint8_t colourBlue(uint32_t c) { return (c >> 16) & 0xFF; }

}  // namespace vxt::cpl
