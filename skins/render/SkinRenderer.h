#pragma once

#include "SkinDescription.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

// Renders every file of a skin folder from its description.
namespace vxt::skins {

// The pictures of every image, by image name, in region order (not yet joined).
using PictureSet = QMap<QString, QList<QImage>>;

// Fails (empty set, error) when a picture would not keep its size as a region or an
// image does not hold the number of regions its object's type requires.
PictureSet renderPictures(const SkinDescription& spec, QString* error);

// Writes the images, "MainDlgPos.bmp", "def256c.bmp" and "vxt_script.txt" into folder.
bool writeSkin(const SkinDescription& spec, const QString& folder, QString* error);

}  // namespace vxt::skins
