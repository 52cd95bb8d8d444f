#pragma once
#include <cstdint>

namespace vxt::api {

// The private messages of a process's event window. A client's own notification message
// is its choice at registration (ClientSessions.h).
inline constexpr uint32_t WM_VXT_QUIT = 0x401;         // from the last close: end the event thread
inline constexpr uint32_t WM_VXT_TAKE_DEVICE = 0x402;  // from the previous owner: this process may own the console now
inline constexpr uint32_t WM_VXT_INPUT_REPORT = 0x1302;  // from the input thread: wParam = report code,
                                                         // lParam = inputReportLParam(report)

}  // namespace vxt::api
