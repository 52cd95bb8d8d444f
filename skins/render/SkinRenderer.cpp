/*
 * Produces the files of a skin folder from a description. renderPictures walks the object table,
 * has picturesFor draw the pictures of each new image name, and checks their number and size.
 * writeSkin then adds the positioning image and the script, and touches the disk after all three
 * have succeeded. An empty set, a null image or an empty text marks a failure, with the reason in
 * error.
 */
#include "SkinRenderer.h"

#include "BmpWriter.h"
#include "ButtonArt.h"
#include "FaceArt.h"
#include "ListArt.h"
#include "PaletteImage.h"
#include "Picture.h"
#include "PositionImage.h"
#include "ScriptWriter.h"
#include "SliderArt.h"
#include "ToggleArt.h"
#include "cpl/objects/SkinObjectTable.h"

#include <QDir>
#include <QFontMetrics>
#include <QSaveFile>

#include <bit>

namespace vxt::skins {
namespace {

// The tests by name come before those by type, because tabs, the close and mute buttons, the "mv_"
// controls and the arrows have their own art whatever their type. An unknown type gives an empty
// list, which regionCountFits then refuses.
QList<QImage> picturesFor(const cpl::SkinObjectEntry& e, const SkinDescription& spec) {
  const Theme& t = spec.theme;
  const QString tag = e.typeTag, name = e.name;
  const QSize size = spec.images.value(name).size;
  if (tag == "CPXDIALOG") {
    QList<QImage> pages;
    for (int page = 0; page < cpl::kMainPageCount; ++page) pages.append(facePicture(spec, page));
    return pages;
  }
  if (name.startsWith("Tab")) return tabPictures(t, size);
  if (name == "close") return closePictures(t, size);
  if (name == "mute") return mutePictures(t, size);
  if (name.startsWith("mv_")) return voicePictures(t, size, name);
  if (name == "combodown" || name == "comboup") return arrowPictures(t, size, name == "comboup");
  if (tag == "CPXSLIDER") return sliderPictures(t, spec.images.value(name));
  if (tag == "CPXCHECKBOX") return checkPictures(t, size);
  if (tag == "CPXRADIOBUTTON") return radioPictures(t, size);
  if (tag == "CPXCOMBOBOX") return comboBoxPictures(t, size);
  if (tag == "CPXCOMBOLIST") return {comboListPicture(t, size)};
  if (tag == "CPXSCROLLBAR") return scrollBarPictures(t, size.width());
  return {};
}

bool regionCountFits(const cpl::SkinObjectEntry& e, int count) {
  const QString tag = e.typeTag;
  // The pages are a bit mask, so one picture is needed per set bit: a mask of 7 asks for 3.
  if (tag == "CPXDIALOG" || tag == "CPXCOMBOLIST") return count == std::popcount(e.pages);
  // Four states for each value: a button with two values needs 8 pictures, in the order the
  // preview indexes them.
  if (tag == "CPXBUTTON" || tag == "CPXCOMBOBOX") return count == 4 * e.valueCount;
  if (tag == "CPXCHECKBOX" || tag == "CPXRADIOBUTTON") return count == 8;
  // sliderPictures delivers 12: four states each of the remaining track, the filled track and the
  // thumb.
  if (tag == "CPXSLIDER") return count == 4 || count == 6 || count == 8 || count == 12 || count == 16;
  if (tag == "CPXSCROLLBAR") return count == 6;
  return false;
}

// All three recording sources must show without the scroll column.
bool listFits(const SkinDescription& spec, QString* error) {
  const FontSpec& font = spec.captionFont();
  QFont f(font.face);
  f.setPixelSize(font.pixelSize);
  const int line =
      QFontMetrics(f).boundingRect(QRect(0, 0, 1000, 1000), Qt::TextSingleLine | Qt::AlignVCenter, "Testing").height();
  const int height = spec.images.value("combolist").size.height();
  // The sum has to stay strictly below the height. With a line of 15 and a spacing of 6 it is 15 +
  // 21 * 3 = 78, so the list needs at least 79 pixels.
  if (line + (line + spec.combo.lineSpacing) * 3 < height) return true;
  *error = QString("the drop-down list (%1 px) is too low for three rows of %2 px").arg(height).arg(line);
  return false;
}

// QSaveFile writes to a temporary file and replaces the target in commit(), which also reports an
// earlier write error. On failure an existing file stays as it was.
bool writeText(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace

PictureSet renderPictures(const SkinDescription& spec, QString* error) {
  PictureSet set;
  if (!listFits(spec, error)) return {};
  for (const cpl::SkinObjectEntry& e : cpl::skinObjectTable()) {
    const QString name = e.name;
    // Entries without a name have no image. A name shared by several entries is drawn once and
    // checked against the first of them.
    if (name.isEmpty() || set.contains(name)) continue;
    const QList<QImage> pictures = picturesFor(e, spec);
    if (!regionCountFits(e, int(pictures.size()))) {
      *error = QString("\"%1\" has %2 pictures, which its type %3 does not take")
                   .arg(name)
                   .arg(pictures.size())
                   .arg(e.typeTag);
      return {};
    }
    for (int i = 0; i < pictures.size(); ++i) {
      QString why;
      if (!keepsItsSize(pictures[i], &why)) {
        *error = QString("\"%1\" picture %2: %3").arg(name).arg(i).arg(why);
        return {};
      }
    }
    set.insert(name, pictures);
  }
  // Must come after the loop: the theme learns of a missing colour when the art asks for it.
  const QStringList missing = spec.theme.missing();
  if (!missing.isEmpty()) {
    *error = "colours missing from the description: " + missing.join(", ");
    return {};
  }
  return set;
}

bool writeSkin(const SkinDescription& spec, const QString& folder, QString* error) {
  const PictureSet pictures = renderPictures(spec, error);
  if (pictures.isEmpty()) return false;
  const QImage positions = positionPicture(spec, error);
  if (positions.isNull()) return false;
  const QString script = scriptText(spec, error);
  if (script.isEmpty()) return false;
  // The folder is created once everything is in memory, so a refused description leaves the disk
  // alone. A failure further down can leave the files written before it.
  if (!QDir().mkpath(folder)) {
    *error = "cannot create " + folder;
    return false;
  }
  const QDir dir(folder);
  for (auto it = pictures.begin(); it != pictures.end(); ++it)
    if (!writeBmp24(dir.filePath(it.key() + ".bmp"), joinStrip(it.value()))) {
      *error = "cannot write " + it.key();
      return false;
    }
  if (!writeBmp24(dir.filePath(QString(cpl::kPositioningImageName) + ".bmp"), positions) ||
      !writeBmp8(dir.filePath(cpl::kPaletteFileName), palettePicture(spec)) ||
      !writeText(dir.filePath(cpl::kScriptFileName), script)) {
    *error = "cannot write into " + folder;
    return false;
  }
  return true;
}

}  // namespace vxt::skins
