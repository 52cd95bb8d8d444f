#pragma once
#include <cstdint>

#include <Qt>

#include "skin/manager/PxWindow.h"

class QWidget;

namespace vxt::skin {

// The notification router's group messages, numbered as the panel's other window messages
// are. A control tells its owner through callbacks.
inline constexpr std::uint32_t WM_PX_GROUP_RESET = 0x1400;
inline constexpr std::uint32_t WM_PX_GROUP_NOTIFY = 0x1005;

// Key flags of a mouse message.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
inline constexpr std::uint32_t MK_XBUTTON1 = 0x0020;
inline constexpr std::uint32_t MK_XBUTTON2 = 0x0040;

// The skin library's view of a widget: the window it addresses messages to, or null.
PxWindow* PxWindowOf(QWidget* widget);

// The one way a message reaches a window: synchronously, as a sent message. A null target
// receives nothing and the result is 0.
std::intptr_t PxSendMessage(PxWindow* target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// The key flags of a mouse event: buttons held and the Shift and Control keys.
std::uint32_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace vxt::skin
