/*
 * Builds four 256-colour palettes per skin folder, lets two of them be replaced from 8-bit bitmap
 * files, and shares each set by reference count. The constructor fills the entries and derives a
 * colour table from them; a load overwrites entries and then rebuilds that palette's table, which
 * keeps the two in step. Palette numbers start at 1, array indexes at 0. The registry takes no
 * lock, so calls to acquire and release must not overlap.
 */
#include "skin/image/PaletteSet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/files/FileContents.h"
#include "skin/core/SkinFileName.h"
#include "skin/image/BitmapFileImage.h"
#include "skin/image/BmpReader.h"

namespace vxt::skin {

namespace {

// Index bits 0-1 give red in steps of 64, bits 2-4 green and bits 5-7 blue in steps of 32: 0xB5
// gives red 64, green 160, blue 160.
PaletteEntry CubeEntry(unsigned i) {
  return {static_cast<std::uint8_t>((i & 3) * 64), static_cast<std::uint8_t>(((i >> 2) & 7) * 32),
          static_cast<std::uint8_t>(((i >> 5) & 7) * 32), 0};
}

struct RegistryEntry {
  // Held by pointer so that the address given to callers stays valid when the vector grows or an
  // erase shifts its entries.
  std::unique_ptr<CPXPaletteSet> set;
  int references = 0;
};

std::vector<RegistryEntry>& Registry() {
  static std::vector<RegistryEntry> registry;
  return registry;
}

}  // namespace

CPXPaletteSet::CPXPaletteSet(std::string folder) : folder_(std::move(folder)) {
  for (unsigned i = 0; i < 256; ++i) {
    data_[0].entries[i] = data_[1].entries[i] = data_[3].entries[i] = CubeEntry(i);
    const auto grey = static_cast<std::uint8_t>(i);
    data_[2].entries[i] = {grey, grey, grey, 0};
  }
  for (int palette = 1; palette <= kPaletteCount; ++palette) CreatePlatformPalette(palette);
}

void CPXPaletteSet::CreatePlatformPalette(int palette) {
  QList<QRgb>& table = tables_[std::size_t(palette - 1)];
  table.clear();
  for (const PaletteEntry& entry : data_[std::size_t(palette - 1)].entries) {
    table.push_back(qRgb(entry.red, entry.green, entry.blue));
  }
}

PxResult CPXPaletteSet::LoadDefaultPalette(const std::string& path) { return LoadPalette(path, 2, defaultLoaded_); }

PxResult CPXPaletteSet::LoadSkinPalette(const std::string& fileName) {
  return LoadPalette(ResolveSkinFile(folder_, fileName), 4, skinLoaded_);
}

PxResult CPXPaletteSet::LoadPalette(const std::string& path, int palette, bool& loaded) {
  std::string file;
  if (const std::error_code error = platform::readFileLimited(path, CPXBmpReader::kMaxFileSize, file)) {
    return error == std::errc::file_too_large ? PX_E_IMAGE_LOAD : static_cast<PxResult>(error.value());
  }
  // Both checks come before the first write, so a failed load leaves the palette, its table and
  // its flag as they were.
  const std::optional<bitmap::Layout> layout = bitmap::ParseFile(file);
  if (!layout || layout->bitsPerPixel != 8) return PX_E_IMAGE_LOAD;
  PaletteData& data = data_[std::size_t(palette - 1)];
  // A shorter colour table replaces only the first entries: with 16 colours, entries 16 to 255
  // keep their earlier values.
  for (std::size_t i = 0; i < layout->colorCount; ++i) {
    const COLORREF c = layout->colorTable[i];
    data.entries[i].red = c & 0xFF;
    data.entries[i].green = (c >> 8) & 0xFF;
    data.entries[i].blue = (c >> 16) & 0xFF;
  }
  CreatePlatformPalette(palette);
  loaded = true;
  return PX_OK;
}

PxResult CPXPaletteSet::SelectPalette(unsigned mode) {
  if (mode == 0) {
    selected_ = skinLoaded_ ? 4 : defaultLoaded_ ? 2 : 1;
  } else {
    selected_ = mode <= 4 ? static_cast<int>(mode) : 1;
  }
  return tables_[std::size_t(selected_ - 1)].isEmpty() ? PX_E_RESOURCE : PX_OK;
}

CPXPaletteSet* AcquirePaletteSet(const std::string& folder) {
  auto& registry = Registry();
  const auto found = std::find_if(registry.begin(), registry.end(),
                                  [&](const RegistryEntry& entry) { return entry.set->Folder() == folder; });
  if (found != registry.end()) {
    ++found->references;
    return found->set.get();
  }
  registry.push_back({std::make_unique<CPXPaletteSet>(folder), 1});
  return registry.back().set.get();
}

void ReleasePaletteSet(CPXPaletteSet* set) {
  auto& registry = Registry();
  const auto found = std::find_if(registry.begin(), registry.end(),
                                  [&](const RegistryEntry& entry) { return entry.set.get() == set; });
  if (found == registry.end()) return;
  // Erasing the entry destroys the set, so pointers to it from earlier acquires are dead after the
  // last release.
  if (--found->references == 0) registry.erase(found);
}

}  // namespace vxt::skin
