#pragma once

#include "SkinDescription.h"

#include <QImage>
#include <QList>

// Check box and radio button pictures: unchecked then checked, four states each (8 regions).
namespace vxt::skins {

QList<QImage> checkPictures(const Theme& t, QSize size);
QList<QImage> radioPictures(const Theme& t, QSize size);

}  // namespace vxt::skins
