#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The readable description of one skin (skins/<folder>/skin.json).
namespace vxt::skins {

// Named colours of the skin; a missing name is remembered so the caller can refuse the skin.
class Theme {
 public:
  void set(const QString& name, QColor colour) { colours_.insert(name, colour); }
  QColor operator()(const char* name) const;
  QStringList missing() const { return QStringList(missing_.begin(), missing_.end()); }
  bool dark() const { return dark_; }
  void setDark(bool dark) { dark_ = dark; }

 private:
  QHash<QString, QColor> colours_;
  mutable QSet<QString> missing_;
  bool dark_ = true;
};

struct FontSpec {
  QString name;  // script object name, e.g. "blackFont"
  int tenthsOfPoint = 90;
  QString face;
  QString attributes;  // FONTATTRIBUTES argument
  QColor colour;
  int pixelSize = 12;  // how the face is drawn at 1x (for previews and baked text)
};

// Geometry of one image (one object name).
struct ImageSpec {
  QSize size;
  QSize thumb;              // sliders
  int ticks = 0;            // sliders: scale marks
  bool centreMark = false;  // balance sliders
  bool fill = true;         // sliders: value part in the accent colour
  bool vertical = false;    // sliders
};

struct ControlSpec {
  int id = 0;
  QRect rect;        // in page coordinates
  QString text;      // sample caption shown by the preview only
  double value = 0;  // sample value for the preview (0..1 for sliders, value index for buttons)
};

// Text painted into a face.
struct FaceText {
  QRect rect;
  QString text;
  QString colour;  // theme colour name
  int pixelSize = 10;
  bool bold = false;
  double spacing = 0;  // extra letter spacing in pixels
  int align = Qt::AlignLeft | Qt::AlignVCenter;
  bool engraved = false;
};

struct PanelSpec {
  QRect rect;
  QString label;     // its heading in English, for the previews
  int heading = -1;  // the heading's message in the program's catalogue
};

struct PageSpec {
  QList<PanelSpec> panels;
  QList<QRect> wells;  // recessed read-out windows
  QList<FaceText> texts;
  std::optional<QRect> emblem;
  bool titleName = true;  // draw the product name in the title strip
};

struct ComboSpec {
  QColor highlightText, highlightBack;
  int lineSpacing = 6;
  QList<int> borders{5, 5, 5, 5};
  QList<int> textBorders{10, 0, 26, 0};
};

struct SkinDescription {
  QString name, folder, author, description;
  QString product;  // drawn small in the title strip
  QSize window;
  int radius = 14;
  int titleHeight = 46;
  bool brushed = true;  // brushed-metal streaks in the title strip
  QRect titleNameRect;
  QString labelFace;
  Theme theme;
  QList<FontSpec> fonts;
  ComboSpec combo;
  QMap<QString, ImageSpec> images;
  QList<PageSpec> pages;
  QMap<int, ControlSpec> controls;

  const FontSpec& captionFont() const { return fonts.front(); }
};

// Reads and checks the description; on failure returns nothing and sets error.
std::optional<SkinDescription> loadSkinDescription(const QString& path, QString* error);

}  // namespace vxt::skins
