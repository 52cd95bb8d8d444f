#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QIcon>
#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace vxt::skin {
class PxWindow;
}  // namespace vxt::skin

namespace vxt::cpl {

// The panel's icon in the notification area. Its mouse notifications reach the owner
// window as message 0x709 with the icon id in wParam and the mouse message in lParam:
// 0x201 for a left click (a double click counts as one), 0x204 for the context request.
// They are posted, not sent: the owner may remove the icon (which destroys the icon's
// window) in answer, and the icon's own mouse handler must have returned by then.
class CTrayIcon : public QObject {
 public:
  static constexpr size_t kMaxTipCharacters = 63;

  CTrayIcon();
  ~CTrayIcon() override;

  // Shows the icon with its tip; true on success, false when it is shown already.
  bool Add(skin::PxWindow* window, uint32_t id, const QIcon& icon, const std::string& tip);
  // False when it is not shown.
  bool Remove();
  bool Present() const;
  // The menu the desktop opens for the icon (a StatusNotifierItem host shows only this
  // one); the caller keeps it.
  void SetMenu(QMenu* menu);
  QSystemTrayIcon* Icon() const { return icon_.get(); }

  // Whether the desktop has a notification area to show the icon in.
  static bool HostAvailable();

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
  skin::PxWindow* window_ = nullptr;
  uint32_t id_ = 0;
};

// A tool window has no taskbar button. show: set the style, then show the window
// normally; otherwise hide it, then set the style.
void SetToolWindowStyle(QWidget* window, bool show);

}  // namespace vxt::cpl
