#pragma once
#include <string>

#include <QImage>

#include "skin/controls/ButtonBase.h"

namespace vxt::skin {

// A two-value button (0 unchecked, 1 checked; 8 regions) with its caption drawn beside the
// image, in a font of its own without anti-aliasing. The caption is part of the window's
// shape and of its hit area, so a click on it toggles the box.
class CPXCheckBox : public CPXButtonBase {
 public:
  PxResult Create(std::int32_t id, QWidget* parent);
  // PX_E_NOT_FOUND when `fontName` names no FONT object (the caption is still stored).
  PxResult SetText(const std::string& caption, const std::string& fontName, int shadePercent, int shadeMode);

  void Paint(QPainter* target, int x, int y) override;

  const std::string& Caption() const { return caption_; }
  unsigned CaptionFormat() const { return captionFormat_; }
  const PxRect& CaptionRect() const { return captionRect_; }
  const QFont& CaptionFont() const { return captionFont_; }
  COLORREF CaptionColor() const { return captionColor_; }

 protected:
  void OnSkinChanged() override;

 private:
  PxResult LoadCaptionFont();
  void LayoutCaption();
  QImage CaptionLayer(QSize size, qreal pixelRatio) const;

  unsigned captionFormat_ = 0;
  PxRect captionRect_;
  std::string caption_;
  QFont captionFont_;
  std::string captionFontName_;
  COLORREF captionColor_ = 0;
  bool relayoutCaption_ = true;
};

}  // namespace vxt::skin
