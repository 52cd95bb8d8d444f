#pragma once
#include <string>

#include <QBasicTimer>
#include <QObject>
#include <QPoint>

class QWidget;

namespace vxt::skin {

// The tooltip of a skinned window: one tool covering the owner's whole client area. It
// watches the owner's mouse events (the relay of the window protocol) and shows its text
// after the initial delay, for the auto-pop time, also while the owner is inactive. The
// text wraps only at its own line breaks.
class CPXTooltip : public QObject {
 public:
  static constexpr int kAutoPopMs = 15000;

  explicit CPXTooltip(QWidget* owner);

  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Text() const { return text_; }
  void Activate(bool on);
  bool Active() const { return active_; }
  void SetDelays(int initialMs, int reshowMs, int autoPopMs);
  int InitialDelay() const { return initialMs_; }
  int ReshowDelay() const { return reshowMs_; }
  int AutoPopDelay() const { return autoPopMs_; }
  QWidget* Owner() const { return owner_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Hide();

  QWidget* owner_;
  std::string text_;
  QBasicTimer showTimer_;
  bool active_ = false;
  bool shown_ = false;
  bool shownBefore_ = false;  // later tips wait the reshow delay
  QPoint pointer_;            // where the pointer was last seen over the owner
  int initialMs_ = 0;
  int reshowMs_ = 0;
  int autoPopMs_ = kAutoPopMs;
};

}  // namespace vxt::skin
