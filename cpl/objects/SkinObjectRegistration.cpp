/*
 * Makes one manager call for each table row, choosing the call by the row's kind. Table order
 * matters where a parent's row precedes its children's.
 */
#include "cpl/objects/SkinObjectRegistration.h"

#include <string>

#include "cpl/objects/SkinObjectTable.h"
#include "skin/manager/SkinManager.h"

namespace vxt::cpl {

void RegisterSkinObjects(skin::CPXSkinManager& manager) {
  skin::PxPageMap pages;
  for (const SkinObjectEntry& entry : skinObjectTable()) {
    // Without this, the dialog's three pages would stick to every later row.
    pages.clear();
    for (int page = 0; page < kMainPageCount; ++page) {
      // Mask 2 sets page 1 alone; other pages get no entry.
      if (entry.pages & (1u << page)) pages[page] = 1;
    }
    // The dialog passes "MainDlgPos", kSourceListDown passes "combolist", and kSourceList an empty
    // text.
    if (entry.call == SkinCall::Object) {
      // A dialog names its positioning image here, any other object its parent.
      const std::string text = entry.positioningImage[0] ? entry.positioningImage : entry.parent;
      const skin::PxRect rect{entry.rect[0], entry.rect[1], entry.rect[2], entry.rect[3]};
      manager.RegisterObject(entry.id, entry.typeTag, entry.name, true, rect, text, &pages, entry.valueCount, nullptr);
    } else {
      manager.RegisterControl(entry.id, entry.typeTag, entry.name, true, entry.positioningColour, entry.parent, &pages,
                              entry.valueCount, nullptr);
    }
  }
}

}  // namespace vxt::cpl
