/*
 * Turns the JSON description of a skin into a SkinDescription and checks that the renderer can
 * rely on it. The small readers map one JSON value or object to one struct and fill in defaults
 * for absent keys; they report no errors themselves. loadSkinDescription calls them for the whole
 * document, then checks the required parts, and reads the controls last because their rectangles
 * depend on the image sizes. Theme differs from the rest: it works during drawing and collects the
 * colour names that were not found.
 */
#include "SkinDescription.h"

#include "cpl/objects/SkinObjectTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vxt::skins {
namespace {

// The array holds x, y, width and height. Any other number of elements gives a null rectangle,
// which the caller can detect with isValid().
QRect rectOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

// A missing or malformed size becomes QSize(), which is invalid; that is how a missing window is
// noticed later.
QSize sizeOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return a.size() == 2 ? QSize(a[0].toInt(), a[1].toInt()) : QSize();
}

// A value that is not an array gives an empty list.
QList<int> intsOf(const QJsonValue& v) {
  QList<int> out;
  for (const QJsonValue& x : v.toArray()) out.append(x.toInt());
  return out;
}

FaceText faceTextOf(const QJsonObject& o) {
  FaceText t;
  t.rect = rectOf(o["rect"]);
  t.text = o["text"].toString();
  t.colour = o["colour"].toString("label");
  t.pixelSize = o["px"].toInt(10);
  t.bold = o["bold"].toBool(false);
  t.spacing = o["spacing"].toDouble(0);
  const QString align = o["align"].toString("left");
  // An unknown alignment word falls back to left; the vertical centring is not configurable.
  t.align = Qt::AlignVCenter | (align == "center"  ? Qt::AlignHCenter
                                : align == "right" ? Qt::AlignRight
                                                   : Qt::AlignLeft);
  t.engraved = o["engraved"].toBool(false);
  return t;
}

PageSpec pageOf(const QJsonObject& o) {
  PageSpec p;
  // The braces fill PanelSpec in its declaration order: rectangle, label, heading. Changing the
  // order of its fields changes what is stored here.
  for (const QJsonValue& v : o["panels"].toArray())
    p.panels.append(
        {rectOf(v.toObject()["rect"]), v.toObject()["label"].toString(), v.toObject()["heading"].toInt(-1)});
  for (const QJsonValue& v : o["wells"].toArray()) p.wells.append(rectOf(v));
  for (const QJsonValue& v : o["texts"].toArray()) p.texts.append(faceTextOf(v.toObject()));
  // The emblem stays unset when the key is absent, which differs from an emblem with a null
  // rectangle.
  if (o.contains("emblem")) p.emblem = rectOf(o["emblem"]);
  p.titleName = o["titleName"].toBool(true);
  return p;
}

ImageSpec imageOf(const QJsonObject& o) {
  ImageSpec s;
  s.size = sizeOf(o["size"]);
  s.thumb = sizeOf(o["thumb"]);
  s.ticks = o["ticks"].toInt(0);
  s.centreMark = o["centreMark"].toBool(false);
  s.fill = o["fill"].toBool(true);
  s.vertical = o["vertical"].toBool(false);
  return s;
}

// The size a control takes from its image: buttons and sliders are exactly their picture,
// a check box is as high as its box and as wide as its caption needs.
bool resolveRect(const cpl::SkinObjectEntry& e, const SkinDescription& spec, const QJsonObject& o, QRect* rect,
                 QString* error) {
  const QString tag = e.typeTag, name = e.name;
  if (tag == "CPXSTATIC") {
    *rect = rectOf(o["rect"]);
    // The comma expression sets the error and yields false, and it runs just when the rectangle is
    // invalid, that is when its width or height is below 1.
    return rect->isValid() || (*error = QString("control %1 needs a rect").arg(e.id), false);
  }
  if (!spec.images.contains(name)) {
    *error = QString("no image geometry for \"%1\"").arg(name);
    return false;
  }
  const QSize size = spec.images[name].size;
  const QJsonArray at = o["at"].toArray();
  if (at.size() != 2) {
    *error = QString("control %1 needs \"at\"").arg(e.id);
    return false;
  }
  // The "width" key counts for check boxes and radio buttons alone. With a 16 by 16 picture and a
  // width of 120 the rectangle is 120 by 16; a button keeps its picture's width.
  const int width =
      (tag == "CPXCHECKBOX" || tag == "CPXRADIOBUTTON") && o.contains("width") ? o["width"].toInt() : size.width();
  *rect = QRect(at[0].toInt(), at[1].toInt(), width, size.height());
  return true;
}

// Reads the placed controls, then walks the object table the other way to find those left out.
// After success there is an entry for each positioned control, so the preview can look it up by
// id. An id given twice keeps its last entry, and an absent id reads as 0.
bool readControls(const QJsonArray& array, SkinDescription* spec, QString* error) {
  for (const QJsonValue& v : array) {
    const QJsonObject o = v.toObject();
    const int id = o["id"].toInt();
    const cpl::SkinObjectEntry* e = cpl::findSkinObject(id);
    if (!e || e->call != cpl::SkinCall::Control) {
      *error = QString("%1 is not a positioned control").arg(id);
      return false;
    }
    ControlSpec c;
    c.id = id;
    c.text = o["text"].toString();
    c.value = o["value"].toDouble(0);
    if (!resolveRect(*e, *spec, o, &c.rect, error)) return false;
    spec->controls.insert(id, c);
  }
  for (const cpl::SkinObjectEntry& e : cpl::skinObjectTable())
    if (e.call == cpl::SkinCall::Control && !spec->controls.contains(e.id)) {
      *error = QString("control %1 has no place in the layout").arg(e.id);
      return false;
    }
  return true;
}

}  // namespace

// Records an unknown name and returns black, so that drawing can go on and all missing colours are
// reported together. The set is mutable because this happens on a const theme; read missing()
// after drawing, not before.
QColor Theme::operator()(const char* name) const {
  auto it = colours_.find(QString::fromLatin1(name));
  if (it != colours_.end()) return *it;
  missing_.insert(QString::fromLatin1(name));
  return Qt::black;
}

std::optional<SkinDescription> loadSkinDescription(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QString("cannot read %1").arg(path);
    return std::nullopt;
  }
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  // This covers both a syntax error and valid JSON whose top level is an array.
  if (!doc.isObject()) {
    *error = QString("%1: %2 at offset %3").arg(path, parseError.errorString()).arg(parseError.offset);
    return std::nullopt;
  }
  const QJsonObject root = doc.object();
  SkinDescription spec;
  spec.name = root["name"].toString();
  spec.folder = root["folder"].toString();
  spec.author = root["author"].toString();
  spec.description = root["description"].toString();
  spec.product = root["product"].toString();
  spec.window = sizeOf(root["window"]);
  spec.radius = root["radius"].toInt(14);
  spec.titleHeight = root["titleHeight"].toInt(46);
  spec.brushed = root["brushed"].toBool(true);
  spec.titleNameRect = rectOf(root["titleName"]);
  spec.labelFace = root["labelFace"].toString("DejaVu Sans");
  spec.theme.setDark(root["dark"].toBool(true));
  const QJsonObject colours = root["colours"].toObject();
  for (auto it = colours.begin(); it != colours.end(); ++it) spec.theme.set(it.key(), QColor(it.value().toString()));
  for (const QJsonValue& v : root["fonts"].toArray()) {
    const QJsonObject o = v.toObject();
    // The order follows the fields of FontSpec. The default size of 90 is in tenths of a point, so
    // 9 points, which is 12 pixels at 96 dpi.
    spec.fonts.append({o["name"].toString(), o["size"].toInt(90), o["face"].toString(),
                       o["attributes"].toString("Regular"), QColor(o["colour"].toString()), o["px"].toInt(12)});
  }
  const QJsonObject combo = root["combo"].toObject();
  spec.combo.highlightText = QColor(combo["highlightText"].toString());
  spec.combo.highlightBack = QColor(combo["highlightBack"].toString());
  spec.combo.lineSpacing = combo["lineSpacing"].toInt(6);
  // These assignments replace the defaults of ComboSpec even when the keys are absent; the list is
  // then empty and the check for four numbers below refuses it.
  spec.combo.borders = intsOf(combo["borders"]);
  spec.combo.textBorders = intsOf(combo["textBorders"]);
  const QJsonObject images = root["images"].toObject();
  for (auto it = images.begin(); it != images.end(); ++it) spec.images.insert(it.key(), imageOf(it.value().toObject()));
  for (const QJsonValue& v : root["pages"].toArray()) spec.pages.append(pageOf(v.toObject()));

  if (spec.name.isEmpty() || spec.folder.isEmpty() || !spec.window.isValid()) {
    *error = "name, folder and window are required";
    return std::nullopt;
  }
  // The renderer and the preview use the page number as an index into this list, so its length has
  // to match the window's page count.
  if (spec.pages.size() != cpl::kMainPageCount) {
    *error = QString("the main window has %1 pages").arg(cpl::kMainPageCount);
    return std::nullopt;
  }
  // captionFont() returns the front of the list, so the list must not be empty and the caption
  // font must lead it.
  if (spec.fonts.isEmpty() || spec.fonts.front().name != cpl::kCaptionFontName) {
    *error = QString("the first font must be \"%1\"").arg(cpl::kCaptionFontName);
    return std::nullopt;
  }
  if (spec.combo.borders.size() != 4 || spec.combo.textBorders.size() != 4) {
    *error = "combo borders and textBorders take four numbers";
    return std::nullopt;
  }
  // Needs spec.images to be filled, since resolveRect takes the size of most controls from there.
  if (!readControls(root["controls"].toArray(), &spec, error)) return std::nullopt;
  return spec;
}

}  // namespace vxt::skins
