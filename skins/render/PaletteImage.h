#pragma once

#include "SkinDescription.h"

#include <QImage>

// "def256c.bmp": the 256 colours used when drawing on 8-bit displays. The skin's own
// colours come first, then a 6 x 6 x 6 colour cube, then a grey ramp.
namespace vxt::skins {

QImage palettePicture(const SkinDescription& spec);

}  // namespace vxt::skins
