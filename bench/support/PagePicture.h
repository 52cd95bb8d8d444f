#pragma once
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

namespace vxt::bench {

// What the panel's first page shows at the least: the first 560 x 360 of the dialog's
// bitmap (three pages side by side), decoded by Qt, and one line of text in the skin's font.
class PagePicture : public QWidget {
 public:
  explicit PagePicture(const QString& dialogBitmap);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage picture_;
  QFont font_;
};

}  // namespace vxt::bench
