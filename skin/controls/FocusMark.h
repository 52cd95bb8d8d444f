#pragma once
#include <QObject>
#include <QRegion>

#include "skin/core/SkinTypes.h"

class QPainter;

namespace vxt::skin {

// The ring a skinned window draws on its face around the control that has the keyboard:
// two pixels wide, one pixel outside the control's shape, so that it follows round and
// odd shapes and leaves the control's own pictures alone. As on the desktop, it shows
// only once a key has been used in the window, and a mouse press hides it again. The
// skin may give its colour; without one it is a black and white check, seen on any face.
class FocusMark : public QObject {
 public:
  explicit FocusMark(QWidget& window);

  bool Shown() const { return shown_; }
  // The ring of `control`, in the window's coordinates (empty for none).
  QRegion Ring(const QWidget* control) const;
  // Draws the ring of the focused control when the mark is shown; `color` is the skin's, if any.
  void Draw(QPainter& painter, const COLORREF* color) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetShown(bool shown);
  void Repaint(const QWidget* control);
  QWidget* Focused() const;

  QWidget& window_;
  bool shown_ = false;
  mutable QRect drawn_;  // where the last ring went, repainted when it moves
};

}  // namespace vxt::skin
