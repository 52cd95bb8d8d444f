#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <QList>
#include <QRgb>

#include "skin/core/SkinResult.h"

namespace vxt::skin {

// One entry of a palette description: red, green, blue, flags.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
};

struct PaletteData {
  std::uint16_t version = 0x300;
  std::array<PaletteEntry, 256> entries{};
};

// Four 256-colour palettes for drawing on 8-bit displays, shared per skin folder:
// 1 the 2-3-3 colour cube, 2 the default palette (cube until loaded), 3 greys, 4 the
// skin's palette (cube until loaded). The platform palette of each is a colour table.
class CPXPaletteSet {
 public:
  static constexpr int kPaletteCount = 4;

  explicit CPXPaletteSet(std::string folder);

  // Palette 2 from the colour table of an 8-bit bitmap file at `path`. 0, the file system's
  // error number (2: missing), or PX_E_IMAGE_LOAD (not an 8-bit bitmap that can be loaded).
  PxResult LoadDefaultPalette(const std::string& path);
  // Palette 4 from folder + fileName, with the same results.
  PxResult LoadSkinPalette(const std::string& fileName);

  // Mode 0: palette 4 when the skin palette is loaded, else 2 when the default palette is
  // loaded, else 1; modes 1 to 4 that palette; 5 and above palette 1. Displays here are
  // never palette-based, so selecting only records the choice for the painter.
  PxResult SelectPalette(unsigned mode);
  int SelectedPalette() const { return selected_; }

  const std::string& Folder() const { return folder_; }
  const PaletteData& Data(int palette) const { return data_.at(std::size_t(palette - 1)); }
  const QList<QRgb>& ColorTable(int palette) const { return tables_.at(std::size_t(palette - 1)); }
  bool DefaultPaletteLoaded() const { return defaultLoaded_; }
  bool SkinPaletteLoaded() const { return skinLoaded_; }

 private:
  PxResult LoadPalette(const std::string& path, int palette, bool& loaded);
  void CreatePlatformPalette(int palette);

  std::string folder_;
  std::array<QList<QRgb>, kPaletteCount> tables_;
  std::array<PaletteData, kPaletteCount> data_;
  bool defaultLoaded_ = false;
  bool skinLoaded_ = false;
  int selected_ = 0;
};

// The process-wide registry of palette sets, one per folder (compared exactly).
CPXPaletteSet* AcquirePaletteSet(const std::string& folder);
// Drops a reference; the last one destroys the set. Null or unknown sets are ignored.
void ReleasePaletteSet(CPXPaletteSet* set);

}  // namespace vxt::skin
