#pragma once
#include <cstdint>
#include <string>

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "skin/controls/SkinPainter.h"
#include "skin/manager/PxWindow.h"

namespace vxt::skin {

// A caption drawn with a named skin font on the dialog, without an image of its own and
// without a background: when its text changes, the parent repaints the area underneath.
// Mouse input passes through to the dialog beneath (dragging works there). Disabled (a
// read-out while the console is away), it draws in the shaded colour, as the buttons do.
class CPXStatic : public QWidget, public CPXSkinPainter, public PxWindow {
 public:
  CPXStatic();
  ~CPXStatic() override;

  // Returns 0.
  PxResult Create(std::int32_t id, QWidget* parent, const std::string& fontName, unsigned format, int shadePercent,
                  int shadeMode);
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }

  void Paint(QPainter* target, int x, int y) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  const QFont& TextFont() const { return font_; }
  COLORREF TextColor() const { return textColor_; }
  // The rectangle in the parent, kept from creation.
  const QRect& KeptRect() const { return rect_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  PxResult LoadFont();

  QPointer<QWidget> parent_;
  COLORREF textColor_ = 0;
  QFont font_;
  unsigned textFormat_ = 0;
  int shadePercent_ = 0;
  int shadeMode_ = 0;
  std::string text_;
  std::string fontName_;
  QRect rect_;
  std::int32_t id_ = 0;
};

}  // namespace vxt::skin
