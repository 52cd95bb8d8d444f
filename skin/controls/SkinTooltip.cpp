#include "skin/controls/SkinTooltip.h"

#include <QCursor>
#include <QEvent>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace vxt::skin {

CPXTooltip::CPXTooltip(QWidget* owner) : QObject(owner), owner_(owner) { owner_->installEventFilter(this); }

void CPXTooltip::Activate(bool on) {
  active_ = on;
  if (!on) Hide();
}

void CPXTooltip::SetDelays(int initialMs, int reshowMs, int autoPopMs) {
  initialMs_ = initialMs;
  reshowMs_ = reshowMs;
  autoPopMs_ = autoPopMs;
}

bool CPXTooltip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_) return false;
  switch (event->type()) {
    // Only a pointer that moves over the owner asks for the tip: a window shown or
    // rescaled under a resting pointer produces an enter and moves that stay in place.
    case QEvent::Enter:
      pointer_ = QCursor::pos();
      break;
    case QEvent::MouseMove:
      if (QCursor::pos() == std::exchange(pointer_, QCursor::pos())) break;
      if (active_ && !shown_ && !text_.empty()) showTimer_.start(shownBefore_ ? reshowMs_ : initialMs_, this);
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
      Hide();
      break;
    case QEvent::ToolTip:
      return true;  // this tooltip replaces Qt's own for the owner
    default:
      break;
  }
  return false;
}

void CPXTooltip::timerEvent(QTimerEvent* event) {
  if (event->timerId() != showTimer_.timerId()) return;
  showTimer_.stop();
  if (!active_ || !owner_->isVisible()) return;
  QToolTip::showText(QCursor::pos(), QString::fromStdString(text_), owner_, QRect(), autoPopMs_);
  shown_ = true;
}

void CPXTooltip::Hide() {
  showTimer_.stop();
  if (shown_) QToolTip::hideText();
  shownBefore_ = shownBefore_ || shown_;
  shown_ = false;
}

}  // namespace vxt::skin
