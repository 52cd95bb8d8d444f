/*
 * Finds the message interface behind a Qt widget, delivers messages to it as direct virtual calls,
 * and turns Qt's button and modifier state into the flag bits of a mouse message.
 */
#include "skin/controls/PxMessages.h"

#include <QWidget>

namespace vxt::skin {

PxWindow* PxWindowOf(QWidget* widget) { return dynamic_cast<PxWindow*>(widget); }

std::intptr_t PxSendMessage(PxWindow* target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return target ? target->SendPxMessage(message, wParam, lParam) : 0;
}

// The left button held with Control gives 0x0001 | 0x0008 = 0x0009.
std::uint32_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uint32_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (buttons & Qt::XButton1) flags |= MK_XBUTTON1;
  if (buttons & Qt::XButton2) flags |= MK_XBUTTON2;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

}  // namespace vxt::skin
