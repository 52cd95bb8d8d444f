#pragma once

#include "SkinDescription.h"

#include <QImage>

// The main window's face, one picture per page, with the window's binary outline.
namespace vxt::skins {

QImage facePicture(const SkinDescription& spec, int page);

// The font used for texts painted into the skin and for the previews.
QFont faceFont(const QString& face, int pixelSize, bool bold, double spacing = 0);

}  // namespace vxt::skins
