#pragma once

class QWindow;

namespace vxt::platform {

// Asks the window manager to keep a window off the taskbar and the pager: a tool window's
// style is only a type hint, which most X11 taskbars still list. Call it before every map
// (a withdrawn window loses its state); a no-op where the display is not X11.
void keepOffTaskbar(QWindow* window);

}  // namespace vxt::platform
