#pragma once
#include <string>

#include <QRect>

class QFont;
class QPainter;

namespace vxt::skin {

// Format flags of the skin library's captions, as the skin's programs give them.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// The Qt alignment and text flags of a format. Vertical centring and bottom alignment
// apply to single-line text only, as the format defines them.
int QtTextFlags(unsigned format);

// Draws `text` into `rect` with `format`, in the painter's current font and pen.
void PxDrawText(QPainter& painter, const QRect& rect, const std::string& text, unsigned format);

// What DT_CALCRECT gives: `rect` keeps its top-left corner and gets the text's width and
// height (line breaks honoured; with DT_WORDBREAK wrapped at the rectangle's width).
QRect PxCalcTextRect(const QFont& font, const QRect& rect, const std::string& text, unsigned format);

}  // namespace vxt::skin
