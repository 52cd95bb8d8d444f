/*
 * Replaces the sideways scroll range that Qt works out with one taken from a fixed extent.
 */
#include "skin/controls/LogLineList.h"

#include <algorithm>

#include <QScrollBar>

namespace vxt::skin {

LogLineList::LogLineList(int horizontalExtent, QWidget* parent)
    : QListWidget(parent), horizontalExtent_(horizontalExtent) {
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void LogLineList::updateGeometries() {
  // The base class sets its own range, so it must run first. With an extent of 1000 and 550
  // visible, the range ends at 450.
  QListWidget::updateGeometries();
  const int visible = viewport()->width();
  horizontalScrollBar()->setPageStep(visible);
  horizontalScrollBar()->setRange(0, std::max(0, horizontalExtent_ - visible));
}

}  // namespace vxt::skin
