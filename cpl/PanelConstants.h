#pragma once

#include <cstdint>

namespace vxt::cpl {

// Title of the main window, caption of the start-up message boxes and the application
// title of the skin manager; a second start finds the running panel by it.
inline constexpr const char* kPanelTitle = "Velmora Voxtrel Control Panel";
inline constexpr const char* kProductKey = "Software\\Velmora Technologies\\Voxtrel";
inline constexpr const char* kMessagePathValue = "msgPath";
inline constexpr const char* kCurrentSkinValue = "curSkinPath";
inline constexpr const char* kDefaultSkinValue = "skinPath";

// Window messages of the control panel.
inline constexpr uint32_t WM_SHOW_CONTROL_PANEL = 0x402;
inline constexpr uint32_t WM_VXT_NOTIFY = 0x500;
inline constexpr uint32_t WM_VXT_TRAY_NOTIFY = 0x709;
inline constexpr uint32_t WM_VXT_CLOSE_PANEL = 0x4A4;

// Mouse messages carried by the tray notification.
inline constexpr intptr_t kTrayLeftButtonDown = 0x201;
inline constexpr intptr_t kTrayRightButtonDown = 0x204;

// Dialog template of the main window.
inline constexpr int kMainTemplateId = 102;

}  // namespace vxt::cpl
