#pragma once
#include <string>

#include <QWidget>

namespace vxt::skin {

class CPXDialog;

// A line of text across the foot of a skinned dialog, in one of the skin's fonts, for news
// the user must not miss (the console pulled out). Each time it appears, assistive
// technology hears it as a notification.
class NoticeLine : public QWidget {
 public:
  NoticeLine(CPXDialog& dialog, std::string font);

  // Shows `text`, announced anew even when a line was already shown.
  void Show(const std::string& text);
  const std::string& Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPXDialog& dialog_;
  std::string font_;
  std::string text_;
};

}  // namespace vxt::skin
