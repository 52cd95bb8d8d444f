/*
 * Encodes images as uncompressed Windows bitmaps in memory and writes them to disk. Each encoder
 * builds the headers first, then the colour table if there is one, then the rows from the last to
 * the first. An image an encoder refuses gives an empty array, which the write functions turn into
 * false.
 */
#include "BmpWriter.h"

#include <QFile>
#include <QSaveFile>

namespace vxt::skins {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835;  // 72 dpi

void put16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

// Low byte first, as the format requires on any host.
void put32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Rounds up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
// 16 bytes with 1 of padding.
int paddedRow(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

QByteArray headers(int width, int height, int bitsPerPixel, int colours) {
  // 54 without a colour table, 54 + 1024 = 1078 with 256 entries.
  const quint32 dataOffset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
  const quint32 dataSize = quint32(paddedRow(width, bitsPerPixel)) * quint32(height);
  QByteArray out;
  out.append("BM", 2);
  put32(out, dataOffset + dataSize);
  put32(out, 0);
  put32(out, dataOffset);
  put32(out, kInfoHeaderSize);
  put32(out, quint32(width));
  put32(out, quint32(height));  // positive: bottom row first
  put16(out, 1);
  put16(out, quint16(bitsPerPixel));
  put32(out, 0);  // no compression
  put32(out, dataSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, quint32(colours));
  put32(out, 0);
  return out;
}

bool writeFile(const QString& path, const QByteArray& data) {
  // Leaves before the file is opened, so an existing file at `path` stays as it was.
  if (data.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(data);
  // QSaveFile remembers a failed write, so commit reports it too and the old file is kept.
  return file.commit();
}

}  // namespace

QByteArray encodeBmp24(const QImage& image) {
  if (image.isNull()) return {};
  // Gives every pixel 32 bits, which the cast to QRgb below relies on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width(), h = rgb.height(), row = paddedRow(w, 24);
  QByteArray out = headers(w, h, 24, 0);
  out.reserve(out.size() + row * h);
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      out.append(char(qBlue(line[x])));
      out.append(char(qGreen(line[x])));
      out.append(char(qRed(line[x])));
    }
    out.append(QByteArray(row - w * 3, '\0'));
  }
  return out;
}

QByteArray encodeBmp8(const QImage& indexed) {
  // A null image has no valid format and is refused here as well.
  if (indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() > 256) return {};
  const int w = indexed.width(), h = indexed.height(), row = paddedRow(w, 8);
  QByteArray out = headers(w, h, 8, 256);
  const QList<QRgb> table = indexed.colorTable();
  for (int i = 0; i < 256; ++i) {
    // Short tables are filled up with black, because the headers already promise 256 entries.
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    out.append(char(qBlue(c)));
    out.append(char(qGreen(c)));
    out.append(char(qRed(c)));
    out.append('\0');
  }
  for (int y = h - 1; y >= 0; --y) {
    // Copies `w` bytes, not the whole scan line, and adds the padding itself as zeros.
    out.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), w);
    out.append(QByteArray(row - w, '\0'));
  }
  return out;
}

bool writeBmp24(const QString& path, const QImage& image) { return writeFile(path, encodeBmp24(image)); }

bool writeBmp8(const QString& path, const QImage& indexed) { return writeFile(path, encodeBmp8(indexed)); }

}  // namespace vxt::skins
