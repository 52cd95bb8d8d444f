#pragma once

#include "SkinDescription.h"

#include <QImage>
#include <QList>

// The combo box's drop-down list and its scroll bar.
namespace vxt::skins {

// One region: the list's face, a top-level window with a binary outline.
QImage comboListPicture(const Theme& t, QSize size);
// Six regions: track start cap, track tile, track end cap, thumb start cap, thumb tile,
// thumb end cap. `thickness` is the track's width; the thumb is narrower and centred.
QList<QImage> scrollBarPictures(const Theme& t, int thickness);

}  // namespace vxt::skins
