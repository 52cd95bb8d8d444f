/*
 * Builds the skin script as one string, in the form "object.Command = arguments;". scriptText
 * first refuses identity values that would break this syntax, then writes the identity, fonts,
 * group headings, sliders and combo box in that order. Slider names come from the skin object
 * table, while their direction comes from the description's images. The caller recognises failure
 * by the empty string, so nothing is returned from a refused description.
 */
#include "ScriptWriter.h"

#include "FaceArt.h"
#include "cpl/objects/SkinObjectTable.h"

#include <cmath>

#include <QSet>
#include <QTextStream>

namespace vxt::skins {
namespace {

// Drops the alpha byte and pads to six digits, so a blue of 10 alone gives 0x00000A. Upper-casing
// also changes the prefix, which is why "0X" is put back to "0x".
QString hex(QColor c) {
  return QString("0x%1").arg(c.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

QString numbers(const QList<int>& v) {
  QStringList parts;
  for (int n : v) parts.append(QString::number(n));
  return parts.join(", ");
}

bool writable(const QString& argument) {
  return !argument.contains('=') && !argument.contains(';') && !argument.contains('#');
}

// Gives corners, not a size: QRect's right and bottom are the last pixels inside. A rectangle at
// 10, 20 of 100 by 30 is written as "10, 20, 109, 49".
QString box(const QRect& r) { return numbers({r.left(), r.top(), r.right(), r.bottom()}); }

// The group headings, drawn by the program in its language over the face.
void writeHeadings(QTextStream& out, const SkinDescription& spec) {
  // The font size is in tenths of a point. At 96 dpi a pixel is 0.75 point, hence the factor 7.5:
  // 12 pixels would give 90.
  out << "\n# Group headings: the program's message, drawn in headingFont\n"
      << "headingFont.FontType = " << std::lround(kHeadingPixels * 7.5) << ", " << spec.labelFace << ";\n"
      << "headingFont.FontAttributes = BOLD;\n"
      << "headingFont.FontColor = " << hex(spec.theme("label")) << ";\n";
  for (int page = 0; page < spec.pages.size(); ++page) {
    for (const PanelSpec& panel : spec.pages[page].panels) {
      // A panel without a catalogue message keeps the default of -1 and gets no heading object.
      if (panel.heading < 0) continue;
      // The message number names the object, so message 7 is written as heading7 on whichever page
      // its panel lies.
      const QString name = QString("heading%1").arg(panel.heading);
      out << name << ".HeadingText = " << panel.heading << ";\n"
          << name << ".HeadingFont = headingFont;\n"
          << name << ".HeadingPage = " << page << ";\n"
          << name << ".HeadingRect = " << box(headingRect(panel)) << ";\n"
          << name << ".HeadingArea = " << box(panel.rect) << ";\n"
          << name << ".HeadingSpacing = " << kHeadingSpacing << ";\n"
          << name << ".HeadingShadow = " << hex(headingShadow(spec)) << ", " << (spec.theme.dark() ? -1 : 1) << ";\n"
          << name << ".HeadingRule = " << hex(spec.theme("panelEdge")) << ", " << hex(spec.theme("panelLight"))
          << ";\n";
    }
  }
}

}  // namespace

QString scriptText(const SkinDescription& spec, QString* error) {
  for (const QString& value : {spec.name, spec.author, spec.description})
    if (!writable(value) || value.trimmed().isEmpty()) {
      *error = QString("\"%1\" cannot be a script argument").arg(value);
      return {};
    }
  QString text;
  QTextStream out(&text);
  out << "# " << spec.name << ": skin script of the control panel.\n"
      << "# Generated from skin.json by vxt-skin-render; edit the description, not this file.\n\n"
      << "ScriptVersion = 1.0;\n"
      << "SkinName = " << spec.name << ";\n"
      << "SkinAuthor = " << spec.author << ";\n"
      << "SkinDescription = " << spec.description << ";\n"
      << "SkinImageType = bmp;\n"
      << "SkinTransparentColor = 0xFF00FF;\n"
      << "SkinOptimizationColor = 0xFE00FE;\n"
      << "SkinFocusColor = " << hex(spec.theme("focus")) << ";\n\n";

  out << "# Fonts\n";
  for (const FontSpec& f : spec.fonts)
    out << f.name << ".FontType = " << f.tenthsOfPoint << ", " << f.face << ";\n"
        << f.name << ".FontAttributes = " << f.attributes << ";\n"
        << f.name << ".FontColor = " << hex(f.colour) << ";\n";

  writeHeadings(out, spec);

  out << "\n# Sliders\n";
  // Several controls may share one slider image and so one name; its settings are written the
  // first time the name turns up in the table.
  QSet<QString> done;
  for (const cpl::SkinObjectEntry& e : cpl::skinObjectTable()) {
    const QString name = e.name;
    if (QString(e.typeTag) != "CPXSLIDER" || done.contains(name)) continue;
    done.insert(name);
    const bool vertical = spec.images[name].vertical;
    // The direction also decides which pair of spacing commands follows: down and up for a
    // vertical slider, left and right for a horizontal one.
    out << name << ".SliderType = " << (vertical ? "VERTICAL" : "HORIZONTAL") << ";\n";
    if (vertical)
      out << name << ".SliderDownSpace = 0;\n" << name << ".SliderUpSpace = 0;\n";
    else
      out << name << ".SliderLeftSpace = 0;\n" << name << ".SliderRightSpace = 0;\n";
    // No end spacing and no offset agrees with the preview, where the thumb travels the full
    // length of the picture less its own.
    out << name << ".SliderThumbOffset = 0, 0;\n";
  }

  const ComboSpec& c = spec.combo;
  out << "\n# Recording source combo box and its list\n"
      << "comboscroll.ScrollBarType = VERTICAL;\n"
      << "combobox.ComboBoxColorHighlight = " << hex(c.highlightText) << ";\n"
      << "combobox.ComboBoxColorHighlightBack = " << hex(c.highlightBack) << ";\n"
      << "combobox.ComboBoxLineSpacing = " << c.lineSpacing << ";\n"
      << "combobox.ComboBoxBorderSize = " << numbers(c.borders) << ";\n"
      << "combobox.ComboBoxTextBorders = " << numbers(c.textBorders) << ";\n";
  out.flush();
  return text;
}

}  // namespace vxt::skins
