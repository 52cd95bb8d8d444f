#include "cpl/PanelIcon.h"

#include <QApplication>
#include <QStyle>

#include "platform/modules/ModuleResources.h"

namespace vxt::cpl {

QIcon LoadPanelIcon() {
  constexpr uint32_t kIconId = 128;
  // The running program's own file, wherever it was started from (by its bare name
  // through PATH too): the resources lie beside the installed program.
  const std::filesystem::path module = QCoreApplication::applicationFilePath().toStdString();
  if (platform::loadIconResource(module, kIconId) == kIconId) {
    return QIcon(QString::fromStdString(platform::iconResourceFile(module, kIconId).string()));
  }
  return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

}  // namespace vxt::cpl
