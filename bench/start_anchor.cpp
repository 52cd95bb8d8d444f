// vxt-start-anchor: the plain Qt Widgets program that the panel's start is measured
// against. It shows what the panel's first page shows at the least (bench/support/PagePicture)
// and nothing else. Usage: vxt-start-anchor DIALOG_BITMAP
#include <QApplication>

#include "bench/support/PagePicture.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  vxt::bench::PagePicture window(QString::fromLocal8Bit(argv[1]));
  window.show();
  return app.exec();
}
