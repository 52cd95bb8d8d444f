/*
 * Draws a ring around the focused child of a window and keeps track of when it has to be
 * repainted. An event filter on the application turns the mark on at a key press and off at a
 * mouse press, and focus changes repaint the old and new places. Draw has to be called from the
 * window's own painting; it notes the box it used, which the next Repaint clears.
 */
#include "skin/controls/FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace vxt::skin {

namespace {

constexpr int kGap = 1;
constexpr int kWidth = 2;

// Grown by `pixels` in every direction (a diamond at the corners, which rounds them).
QRegion Grown(QRegion region, int pixels) {
  // Each round adds the four direct neighbours, so two rounds turn one pixel into a diamond of 13.
  for (int i = 0; i < pixels; ++i) {
    region = region.united(region.translated(1, 0))
                 .united(region.translated(-1, 0))
                 .united(region.translated(0, 1))
                 .united(region.translated(0, -1));
  }
  return region;
}

}  // namespace

FocusMark::FocusMark(QWidget& window) : window_(window) {
  // Keys and clicks go to the child controls, so a filter on the window alone would not see them.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    Repaint(old);
    Repaint(now);
  });
}

QWidget* FocusMark::Focused() const {
  QWidget* focus = window_.focusWidget();
  // Only a direct child counts, since Ring places the shape by the child's position in its parent.
  return focus && focus != &window_ && focus->parentWidget() == &window_ ? focus : nullptr;
}

QRegion FocusMark::Ring(const QWidget* control) const {
  if (!control || control->parentWidget() != &window_ || !control->isVisible()) return {};
  const QRegion shape =
      (control->mask().isEmpty() ? QRegion(control->rect()) : control->mask()).translated(control->pos());
  // For a control over columns 10 to 19, the inner region spans 9 to 20 and the outer 7 to 22,
  // which leaves 7, 8, 21 and 22 for the ring.
  const QRegion inner = Grown(shape, kGap);
  return Grown(inner, kWidth).subtracted(inner);
}

void FocusMark::Draw(QPainter& painter, const COLORREF* color) const {
  if (!shown_) return;
  const QRegion ring = Ring(Focused());
  // Stored even when the ring is empty, so that no stale box remains.
  drawn_ = ring.boundingRect();
  if (ring.isEmpty()) return;
  painter.save();
  painter.setClipRegion(ring);
  const QRect bounds = ring.boundingRect();
  if (color) {
    painter.fillRect(bounds, QColor(*color & 0xFF, (*color >> 8) & 0xFF, (*color >> 16) & 0xFF));
  } else {
    painter.fillRect(bounds, Qt::white);
    painter.fillRect(bounds, QBrush(Qt::black, Qt::Dense4Pattern));
  }
  painter.restore();
}

void FocusMark::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  Repaint(Focused());
}

void FocusMark::Repaint(const QWidget* control) {
  const QRegion ring = Ring(control);
  if (!ring.isEmpty()) window_.update(ring.boundingRect());
  // The control may have moved or been hidden since the last drawing, so its present ring doesn't
  // tell where the old one is. Taking the box out keeps the second call of a focus change from
  // updating it again.
  if (!drawn_.isEmpty()) window_.update(std::exchange(drawn_, QRect()));
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && widget->window() == &window_) SetShown(type == QEvent::KeyPress);
  // The event is only observed and goes on to its receiver.
  return false;
}

}  // namespace vxt::skin
