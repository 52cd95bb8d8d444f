/*
 * Turns Qt's tray activations into the panel's own window message and guards the icon's shown
 * state. Add supplies the window and id that the activation handler uses; until then activations
 * are dropped. Remove only hides the icon, so a later Add can show it again.
 */
#include "cpl/TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include "cpl/PanelConstants.h"
#include "skin/manager/PxWindow.h"

namespace vxt::cpl {

CTrayIcon::CTrayIcon() : icon_(std::make_unique<QSystemTrayIcon>()) {
  const auto notify = [this](QSystemTrayIcon::ActivationReason reason) {
    if (!window_) return;
    switch (reason) {
      case QSystemTrayIcon::Trigger:
      case QSystemTrayIcon::DoubleClick:
        window_->SendPxMessage(WM_VXT_TRAY_NOTIFY, id_, kTrayLeftButtonDown);
        break;
      case QSystemTrayIcon::Context:
        window_->SendPxMessage(WM_VXT_TRAY_NOTIFY, id_, kTrayRightButtonDown);
        break;
      // Other reasons, such as a middle click, send nothing.
      default:
        break;
    }
  };
  // Queued, so the handler runs from the event loop after the signal's emitter has returned.
  connect(icon_.get(), &QSystemTrayIcon::activated, this, notify, Qt::QueuedConnection);
}

// Defined here because unique_ptr needs the complete QSystemTrayIcon to delete it.
CTrayIcon::~CTrayIcon() = default;

bool CTrayIcon::Add(skin::PxWindow* window, uint32_t id, const QIcon& icon, const std::string& tip) {
  // A refused call leaves the current window, id, picture and tip untouched.
  if (icon_->isVisible()) return false;
  window_ = window;
  id_ = id;
  icon_->setIcon(icon);
  icon_->setToolTip(QString::fromStdString(tip.substr(0, kMaxTipCharacters)));
  icon_->show();
  return true;
}

bool CTrayIcon::Remove() {
  if (!icon_->isVisible()) return false;
  icon_->hide();
  return true;
}

bool CTrayIcon::Present() const { return icon_->isVisible(); }

void CTrayIcon::SetMenu(QMenu* menu) { icon_->setContextMenu(menu); }

bool CTrayIcon::HostAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void SetToolWindowStyle(QWidget* window, bool show) {
  // Changing the flags of a shown window hides it; the show that follows re-maps it.
  if (!show) window->hide();
  window->setWindowFlag(Qt::Tool, true);
  if (show) window->showNormal();
}

}  // namespace vxt::cpl
