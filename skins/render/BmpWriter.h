#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Windows bitmap files as the skin image reader takes them: a 14-byte file header, a
// 40-byte information header, rows stored bottom row first, each padded to 4 bytes.
namespace vxt::skins {

// 24 bits per pixel; alpha is ignored.
QByteArray encodeBmp24(const QImage& image);
// 8 bits per pixel with a 256-entry colour table; the image must be QImage::Format_Indexed8.
QByteArray encodeBmp8(const QImage& indexed);

bool writeBmp24(const QString& path, const QImage& image);
bool writeBmp8(const QString& path, const QImage& indexed);

}  // namespace vxt::skins
