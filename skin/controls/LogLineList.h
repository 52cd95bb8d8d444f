#pragma once
#include <QListWidget>

namespace vxt::skin {

// The parser log's list of lines. Its sideways scroll range is a fixed width in pixels, as
// a Windows list box's horizontal extent is, instead of the width Qt measures for the lines.
class LogLineList : public QListWidget {
 public:
  LogLineList(int horizontalExtent, QWidget* parent);

 protected:
  void updateGeometries() override;

 private:
  int horizontalExtent_;
};

}  // namespace vxt::skin
