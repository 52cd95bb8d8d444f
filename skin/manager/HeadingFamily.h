#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "skin/core/SkinTypes.h"
#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// HEADING settings: a group's heading, which the dialog draws on its face in a font of
// the script, in the program's language, and which names the controls of its area for
// assistive technology and the keyboard's order.
struct CPXHeadingSettings : FamilySettings {
  std::int32_t message = -1;  // HEADINGTEXT: the message of the program's catalogue
  std::string font;           // HEADINGFONT: a FONT object
  int page = 0;               // HEADINGPAGE
  std::array<int, 4> rect{};  // HEADINGRECT: the text's box, left, top, right, bottom
  std::array<int, 4> area{};  // HEADINGAREA: the box of the controls it heads
  double spacing = 0;         // HEADINGSPACING: pixels between letters
  bool engraved = false;      // set by HEADINGSHADOW
  COLORREF shadow = 0;        // the text drawn again under it, moved down by shadowOffset
  int shadowOffset = 0;
  bool ruled = false;              // set by HEADINGRULE
  std::array<COLORREF, 2> rule{};  // the line from the text's end to the box's right, and its light edge
};

// HEADINGTEXT (a number), HEADINGFONT (a name), HEADINGPAGE (a number), HEADINGRECT and
// HEADINGAREA (four numbers), HEADINGSPACING (a number), HEADINGSHADOW (a colour and an
// offset in pixels, negative upward) and HEADINGRULE (two colours).
bool ParseHeadingCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                         const std::string& argument, void*& settings);

}  // namespace vxt::skin
