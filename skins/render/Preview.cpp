/*
 * Composes a picture of one main-window page from the pictures already rendered for the skin.
 * previewPage paints the desktop colour, the face, the panel headings and then the controls, so
 * later layers cover earlier ones. PageComposer handles one control at a time: it picks the
 * picture for the control's value and state and adds the caption. The PictureSet has to come from
 * a successful renderPictures, because pictures are taken from it by position.
 */
#include "Preview.h"

#include "FaceArt.h"
#include "SliderArt.h"
#include "cpl/objects/SkinObjectTable.h"

#include <QPainter>

#include <cmath>

namespace vxt::skins {
namespace {

constexpr int kMargin = 24;

// Converts to a format with alpha, then clears the pixels of the key colour. The comparison forces
// alpha to opaque first, so a pixel matches by its red, green and blue alone.
QImage keyed(const QImage& flat) {
  QImage out = flat.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] | 0xFF000000) == kKeyColour) line[x] = 0;
  }
  return out;
}

// The caption colour of a disabled control: the font colour shaded by 30 % towards the middle.
QColor shaded(QColor c) {
  // A minimum of 1 per channel keeps the length above zero, so black can be scaled too: it ends as
  // 77, 77, 77.
  const double r = std::max(1, c.red()), g = std::max(1, c.green()), b = std::max(1, c.blue());
  const double length = std::sqrt(r * r + g * g + b * b);
  // Integer division makes the step 132. White has length 441.7, drops to 309.7 and comes out as
  // 179 per channel.
  const double step = 30 * 441 / 100;
  const double target = std::clamp(length > 220 ? length - step : length + step, 0.0, 441.0);
  const double k = target / length;
  return QColor(std::clamp(int(r * k + 0.5), 0, 255), std::clamp(int(g * k + 0.5), 0, 255),
                std::clamp(int(b * k + 0.5), 0, 255));
}

class PageComposer {
 public:
  PageComposer(const SkinDescription& spec, const PictureSet& pictures, QPainter& p, int page, State state)
      : spec_(spec), pictures_(pictures), p_(p), page_(page), state_(int(state)) {
    const FontSpec& f = spec.captionFont();
    font_ = faceFont(f.face, f.pixelSize, f.attributes.contains("BOLD", Qt::CaseInsensitive));
    textColour_ = state == State::Disabled ? shaded(f.colour) : f.colour;
  }

  void control(const cpl::SkinObjectEntry& e, const ControlSpec& c) {
    const QString tag = e.typeTag, name = e.name;
    const QPoint at = c.rect.topLeft();
    if (tag == "CPXSTATIC")
      return text(c.rect, Qt::AlignCenter | Qt::TextSingleLine, c.text, true, spec_.captionFont().colour);
    if (tag == "CPXSLIDER") return slider(spec_.images[name], pictures_[name], at, c.value);
    const QList<QImage>& pics = pictures_[name];
    int value = int(c.value);
    // A tab ignores its sample value: the tab of the page shown takes value 0, the others 1. On
    // page 2 that is the id kTabKaraoke + 2.
    if (name.startsWith("Tab")) value = (e.id - cpl::kTabKaraoke) == page_ ? 0 : 1;
    const int state = name.startsWith("Tab") || name == "close" ? 1 : state_;
    // The four states of a value lie side by side, so value 1 in state 2 is picture 6.
    const QImage& pic = pics[value * 4 + state];
    p_.drawImage(at, keyed(pic));
    const QColor caption = state == 0 ? textColour_ : spec_.captionFont().colour;
    if (name.startsWith("Tab"))
      text(QRect(at, pic.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, "    " + c.text, true,
           caption);
    else if (tag == "CPXCHECKBOX" || (tag == "CPXRADIOBUTTON" && !name.startsWith("mv_")))
      text(QRect(at.x() + pic.width(), at.y(), c.rect.width() - pic.width(), pic.height()),
           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, " " + c.text, false, caption);
    else if (tag == "CPXCOMBOBOX") {
      const QList<int>& m = spec_.combo.textBorders;
      text(QRect(at, pic.size()).adjusted(m[0], m[1], -m[2], -m[3]),
           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.text, true, caption);
    }
  }

 private:
  void text(const QRect& r, int flags, const QString& s, bool antialiased, QColor colour) {
    QFont f = font_;
    f.setStyleStrategy(antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    p_.setFont(f);
    p_.setPen(colour);
    p_.drawText(r, flags, s);
  }

  void slider(const ImageSpec& s, const QList<QImage>& pics, QPoint at, double value) {
    const QImage &remaining = pics[kSliderRemaining + state_], &filled = pics[kSliderValue + state_];
    const QImage thumb = keyed(pics[kSliderThumb + state_]);
    const int w = s.size.width(), h = s.size.height(), tw = s.thumb.width(), th = s.thumb.height();
    if (s.vertical) {
      // Value 1 is at the top. With h = 100, th = 20 and value 0.25 the thumb starts at 60 and its
      // centre is at 70: 70 rows show the remaining track and 30 the filled one.
      const int pos = int(std::lround((1 - value) * (h - th)));
      const int cy = pos + th / 2;
      p_.drawImage(at, remaining.copy(0, 0, w, cy));
      p_.drawImage(at + QPoint(0, cy), filled.copy(0, cy, w, h - cy));
      p_.drawImage(at + QPoint((w - tw) / 2, pos), thumb);
    } else {
      // Value 0 is at the left. With w = 100, tw = 20 and value 0.25 the thumb starts at 20 and
      // the tracks meet under its centre at 30.
      const int pos = int(std::lround(value * (w - tw)));
      const int cx = pos + tw / 2;
      p_.drawImage(at, filled.copy(0, 0, cx, h));
      p_.drawImage(at + QPoint(cx, 0), remaining.copy(cx, 0, w - cx, h));
      p_.drawImage(at + QPoint(pos, (h - th) / 2), thumb);
    }
  }

  const SkinDescription& spec_;
  const PictureSet& pictures_;
  QPainter& p_;
  int page_, state_;
  QFont font_;
  QColor textColour_;
};

}  // namespace

QImage previewPage(const SkinDescription& spec, const PictureSet& pictures, int page, State state) {
  QImage out(spec.window + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
  out.fill(spec.theme.dark() ? QColor(0x5b, 0x63, 0x72) : QColor(0x3d, 0x45, 0x52));
  QPainter p(&out);
  // From here on page coordinates apply, so rectangles from the description can be used without
  // adding the margin.
  p.translate(kMargin, kMargin);
  p.drawImage(0, 0, keyed(pictures[cpl::kMainDialogName][page]));
  for (const PanelSpec& panel : spec.pages[page].panels) {
    if (panel.heading >= 0) headingArt(p, spec, panel, panel.label);
  }
  PageComposer composer(spec, pictures, p, page, state);
  for (const cpl::SkinObjectEntry& e : cpl::skinObjectTable())
    if (e.call == cpl::SkinCall::Control && (e.pages & (1u << page))) composer.control(e, spec.controls[e.id]);
  return out;
}

}  // namespace vxt::skins
