#include "cpl/PanelIcon.h"

#include <QApplication>
#include <QStyle>

#include "platform/ModuleResources.h"

namespace vxt::cpl {

QIcon LoadPanelIcon()
{
    constexpr uint32_t kIconId = 128;
    const auto module = platform::moduleFileOf(reinterpret_cast<const void *>(&LoadPanelIcon));
    if (platform::loadIconResource(module, kIconId) == kIconId) {
        return QIcon(QString::fromStdString(platform::iconResourceFile(module, kIconId).string()));
    }
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

} // namespace vxt::cpl
