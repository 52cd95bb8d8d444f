#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "skin/core/SkinTypes.h"

namespace vxt::skin {

class CPXSkinPainter;
class PxWindow;

// On which pages (key) and in which modes (bit mask) an object exists.
using PxPageMap = std::map<std::int32_t, std::uint32_t>;

// One object registered with the skin manager, kept by value under its id.
struct CPXSkinObject {
  std::string typeTag;                // "CPXDIALOG", "CPXBUTTON", ...
  std::string name;                   // image, script object and saved-position name; may be empty
  bool fromSkin = true;               // image from the skin folder (else default folder, SKFF)
  COLORREF positioningColor = 0;      // 0 for objects with a fixed rectangle
  std::vector<COLORREF> extraColors;  // kept only for "CPXTAKEANDDROP"
  std::string positioningImage;       // dialogs: set at registration; controls: copied from the parent
  std::string parent;                 // parent dialog's name (objects other than dialogs)
  std::int32_t valueCount = 0;
  const void* extraData = nullptr;  // passed through, not owned
  bool needsPosition = false;       // registered with a positioning colour
  PxWindow* window = nullptr;
  PxRect rect;                     // right and bottom: the last pixel's coordinates
  std::vector<PxRect> extraRects;  // one per extra colour, same order
  PxPageMap pageMap;
  CPXSkinPainter* painter = nullptr;
};

}  // namespace vxt::skin
