#pragma once

#include <QIcon>

namespace vxt::cpl {

// The program's icon resource 128 (window, tray icon); the platform's generic icon when
// the program was installed without its resources.
QIcon LoadPanelIcon();

}  // namespace vxt::cpl
