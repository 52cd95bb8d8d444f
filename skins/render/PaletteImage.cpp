/*
 * Builds a 256-entry colour table and a 16 x 16 indexed image that uses each entry exactly once.
 */
#include "PaletteImage.h"

namespace vxt::skins {

QImage palettePicture(const SkinDescription& spec) {
  const Theme& t = spec.theme;
  QList<QRgb> table;
  for (const char* name :
       {"faceTop",    "faceBottom", "rim",     "titleTop",      "titleBottom",   "panel",     "panelEdge",
        "panelLight", "label",      "control", "controlBottom", "controlBorder", "slot",      "well",
        "accent",     "secondary",  "text",    "glyph",         "metalLight",    "metalDark", "list"})
    table.append(t(name).rgb());
  table.append(spec.captionFont().colour.rgb());
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
  // 22 skin colours and 216 cube colours leave room for 18 greys, from 8 to 178. More than 18
  // further skin colours would push the table past 256 entries.
  for (int i = 0; table.size() < 256; ++i) table.append(qRgb(8 + i * 10, 8 + i * 10, 8 + i * 10));

  QImage image(16, 16, QImage::Format_Indexed8);
  image.setColorTable(table);
  for (int i = 0; i < 256; ++i) image.setPixel(i % 16, i / 16, uint(i));
  return image;
}

}  // namespace vxt::skins
