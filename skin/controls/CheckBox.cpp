#include "skin/controls/CheckBox.h"

#include <QPainter>

#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/ShadeColor.h"
#include "skin/controls/SkinFont.h"
#include "skin/image/Image.h"

namespace vxt::skin {

namespace {

constexpr int kCheckBoxValues = 2;

}  // namespace

PxResult CPXCheckBox::Create(std::int32_t id, QWidget* parent) {
  CreateWindow(id, parent, "CPXCheckBox", kCheckBoxValues);
  return PX_OK;
}

PxResult CPXCheckBox::SetText(const std::string& caption, const std::string& fontName, int shadePercent,
                              int shadeMode) {
  caption_ = caption;
  captionFontName_ = fontName;
  shadePercent_ = shadePercent;
  shadeMode_ = shadeMode;
  relayoutCaption_ = true;
  update();
  return LoadCaptionFont();
}

PxResult CPXCheckBox::LoadCaptionFont() {
  SkinFontCopy copy{captionFont_, captionColor_};
  if (LoadSkinFont(GetSkinManager(), captionFontName_, copy, true) != PX_OK) return PX_E_NOT_FOUND;
  if (captionFontName_.empty()) return PX_OK;
  captionFont_ = copy.font;
  captionColor_ = copy.color;
  disabledTextColor_ = ShadeColor(captionColor_, shadePercent_, shadeMode_);
  return PX_OK;
}

// The caption starts right of the widest region. A single line is centred on the height
// of the tallest region; a caption with a line feed is drawn top-left, line by line.
void CPXCheckBox::LayoutCaption() {
  PxSize largest;
  if (GetImage()) GetImage()->GetMaxRegionSize(largest);
  const QRect measured = PxCalcTextRect(captionFont_, QRect(largest.width, 0, 0, 0), caption_, DT_CALCRECT);
  captionRect_ = {largest.width, 0, largest.width + measured.width(), measured.height()};
  if (caption_.find('\n') == std::string::npos) {
    captionRect_.bottom = largest.height;
    captionFormat_ = DT_SINGLELINE | DT_VCENTER;
  } else {
    captionFormat_ = 0;
  }
  ExtraRegion() = QRegion(captionRect_.left, captionRect_.top, captionRect_.right - captionRect_.left,
                          captionRect_.bottom - captionRect_.top);
}

void CPXCheckBox::Paint(QPainter* target, int x, int y) {
  currentRegion_ = value_ * 4 + state_;
  SetDrawOffset(x, y);
  if (relayoutCaption_) {
    relayoutCaption_ = false;
    LayoutCaption();
    lastRegion_ = -1;  // the shape includes the caption, so a new caption reshapes the window
  }
  if (currentRegion_ != lastRegion_ && GetImage()) SetShape(currentRegion_, ExtraRegion());
  lastRegion_ = currentRegion_;
  DrawRegion(target, this, currentRegion_, false);
  if (caption_.empty()) return;
  const QRect area(captionRect_.left + x, captionRect_.top + y, captionRect_.right - captionRect_.left,
                   captionRect_.bottom - captionRect_.top);
  target->drawImage(area.topLeft(), CaptionLayer(area.size(), target->device()->devicePixelRatioF()));
}

// The caption is drawn into a 32-bit layer first: Qt draws text without anti-aliasing
// wrongly straight onto a 16-bit surface (garbled, with a ghost copy to the right); the
// layer makes every accepted display depth look as at 24 bits.
QImage CPXCheckBox::CaptionLayer(QSize size, qreal pixelRatio) const {
  QImage layer(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(pixelRatio);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  painter.setFont(captionFont_);
  const COLORREF color = state_ != kDisabled ? captionColor_ : disabledTextColor_;
  painter.setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  painter.setBackgroundMode(Qt::TransparentMode);
  PxDrawText(painter, QRect(QPoint(0, 0), size), caption_, captionFormat_);
  return layer;
}

void CPXCheckBox::OnSkinChanged() {
  CPXButtonBase::OnSkinChanged();
  LoadCaptionFont();
  relayoutCaption_ = true;
}

}  // namespace vxt::skin
