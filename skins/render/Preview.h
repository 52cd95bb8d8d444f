#pragma once

#include "Picture.h"
#include "SkinDescription.h"
#include "SkinRenderer.h"

#include <QImage>

// A page of the main window as the control panel shows it: the face, every control of the
// page at its place in the given state, captions in the skin's font, on a plain desktop.
namespace vxt::skins {

QImage previewPage(const SkinDescription& spec, const PictureSet& pictures, int page, State state);

}  // namespace vxt::skins
