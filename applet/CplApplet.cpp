/*
 * Routes control panel messages to the one registered applet object. The constructor stores the
 * object's address in a file-wide pointer, and dispatch fetches it for each message and calls the
 * matching virtual method. A derived applet overrides the default answers given here.
 */
#include "applet/CplApplet.h"

#include <cstring>

namespace vxt::applet {

namespace {

constexpr int32_t kUnknownMessage = 1;  // the protocol's "not processed"
constexpr int32_t kNoInquiry = 0;       // CPL_INQUIRE is not supported
constexpr int32_t kNoRecord = 1;        // CPL_NEWINQUIRE without a record to fill

// Not owned; an applet constructed later replaces the earlier one.
CplApplet* registered = nullptr;

}  // namespace

CplApplet::CplApplet() { registered = this; }

CplApplet::~CplApplet() {
  // With A built and then B, destroying A leaves B registered.
  if (registered == this) registered = nullptr;
}

int32_t CplApplet::DblClk(CPLHWND, intptr_t, intptr_t) { return 0; }
int32_t CplApplet::Exit() { return 0; }
int32_t CplApplet::GetCount() { return 1; }
// Nonzero means success: dispatch answers CPL_INIT with 0 when no applet is registered.
int32_t CplApplet::Init() { return 1; }

int32_t CplApplet::NewInquire(intptr_t, NEWCPLINFOA& info) {
  std::memset(&info, 0, sizeof info);
  // Set after the memset, which would wipe it.
  info.dwSize = sizeof info;
  return 0;
}

int32_t CplApplet::Select(intptr_t, intptr_t) { return 1; }
int32_t CplApplet::Stop(intptr_t, intptr_t) { return 1; }

CplApplet* CplApplet::instance() { return registered; }

int32_t CplApplet::dispatch(CPLHWND window, uint32_t message, intptr_t lParam1, intptr_t lParam2) {
  CplApplet* applet = instance();
  if (!applet) return message == CPL_INIT ? 0 : kUnknownMessage;  // a failed CPL_INIT ends the session
  switch (message) {
    case CPL_INIT:
      return applet->Init();
    case CPL_GETCOUNT:
      return applet->GetCount();
    case CPL_INQUIRE:
      return kNoInquiry;  // the host falls back to CPL_NEWINQUIRE
    case CPL_SELECT:
      return applet->Select(lParam1, lParam2);
    case CPL_DBLCLK:
      return applet->DblClk(window, lParam1, lParam2);
    case CPL_STOP:
      return applet->Stop(lParam1, lParam2);
    case CPL_EXIT:
      return applet->Exit();
    case CPL_NEWINQUIRE: {
      // The record's address arrives as an integer; null is answered before a reference is formed.
      auto* info = reinterpret_cast<NEWCPLINFOA*>(lParam2);
      return info ? applet->NewInquire(lParam1, *info) : kNoRecord;
    }
    default:
      return kUnknownMessage;
  }
}

}  // namespace vxt::applet
