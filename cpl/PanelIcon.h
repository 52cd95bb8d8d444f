#pragma once

#include <filesystem>

#include <QIcon>
#include <QImage>

namespace vxt::cpl {

// The picture of the icon resource 128 of `module` (the running program's file), read on
// any thread; a null image when the program was installed without its resources.
QImage ReadPanelIconPicture(const std::filesystem::path& module);
// The program's icon (window, tray icon) from that picture; the platform's generic icon for
// a null picture.
QIcon MakePanelIcon(const QImage& picture);

}  // namespace vxt::cpl
