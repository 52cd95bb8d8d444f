/*
 * Loading and icon making are split because QImage works on any thread, while QPixmap and the
 * application style belong to the GUI thread.
 */
#include "cpl/PanelIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include "platform/modules/ModuleResources.h"

namespace vxt::cpl {

QImage ReadPanelIconPicture(const std::filesystem::path& module) {
  constexpr uint32_t kIconId = 128;
  // Any id but the requested one yields a null image.
  if (platform::loadIconResource(module, kIconId) != kIconId) return {};
  return QImage(QString::fromStdString(platform::iconResourceFile(module, kIconId).string()));
}

QIcon MakePanelIcon(const QImage& picture) {
  if (picture.isNull()) return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  return QIcon(QPixmap::fromImage(picture));
}

}  // namespace vxt::cpl
