#pragma once

#include "SkinDescription.h"

#include <QImage>

// The main window's positioning image: one strip per page, separated by a key column,
// each control a solid rectangle of its positioning colour in the strip of its first page.
namespace vxt::skins {

// The colour that fills each page strip, so that no column inside a page is empty (an
// empty column would restart the horizontal measurement). It is no control's colour.
inline constexpr QRgb kPositionGround = 0xFF202020;

// Null image and an error when two controls overlap or a control leaves its page.
QImage positionPicture(const SkinDescription& spec, QString* error);

// The page whose strip holds a control's rectangle: the lowest page it exists on.
int positioningPage(uint32_t pages);

}  // namespace vxt::skins
