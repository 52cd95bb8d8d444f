#include "api/MessageWindows.h"

#include <pthread.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/windows/MessageWindow.h"
#include "platform/windows/WindowConnections.h"
#include "platform/windows/WindowTitles.h"

namespace vxt::api {

namespace {

using WindowMap = std::map<VXTHWND, std::shared_ptr<platform::MessageWindow>>;

struct ClientWindows {
  std::mutex mutex;
  WindowMap windows;

  ClientWindows() { ::pthread_atfork(&lockForFork, &unlockAfterFork, &resetInChild); }

  static ClientWindows& process() {
    static ClientWindows instance;
    return instance;
  }

  // Taken before fork() so that the child does not copy a half-changed map, or a mutex held by a
  // thread that does not exist there.
  static void lockForFork() { process().mutex.lock(); }
  static void unlockAfterFork() { process().mutex.unlock(); }
  // The windows are the parent's: a child made by fork() must never destroy them (that
  // would take their nodes away from the parent), so it starts with none and its copies
  // are kept, unused, for its lifetime.
  static void resetInChild() {
    // A vector, because a child that creates windows and forks again adds a further map.
    static auto* inherited = new std::vector<WindowMap>;  // reachable, never destroyed
    ClientWindows& self = process();
    inherited->push_back(std::move(self.windows));
    // A moved-from map is valid but not guaranteed to be empty.
    self.windows.clear();
    self.mutex.unlock();
  }

  std::shared_ptr<platform::MessageWindow> get(VXTHWND handle) {
    std::lock_guard lock(mutex);
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second;
  }
};

}  // namespace

VXTRESULT createClientWindow(const char* title, VXTHWND* window) {
  if (!window) return VXT_E_INVALIDARG;
  std::error_code ec;
  std::shared_ptr<platform::MessageWindow> created = platform::MessageWindow::create(title ? title : "", ec);
  if (!created) return ec == std::errc::invalid_argument ? VXT_E_INVALIDARG : VXT_E_FAIL;
  ClientWindows& all = ClientWindows::process();
  std::lock_guard lock(all.mutex);
  *window = created->handle();
  // std::move is only a cast here: the pointer is moved inside emplace, after handle() was
  // evaluated.
  all.windows.emplace(created->handle(), std::move(created));
  return VXT_OK;
}

VXTRESULT destroyClientWindow(VXTHWND window) {
  ClientWindows& all = ClientWindows::process();
  std::shared_ptr<platform::MessageWindow> gone;
  {
    std::lock_guard lock(all.mutex);
    auto it = all.windows.find(window);
    if (it == all.windows.end()) return VXT_E_INVALIDARG;
    // Moved out so that this reference is dropped after the mutex is released. A thread still
    // inside nextClientMessage holds its own, and the window then lives until that call returns.
    gone = std::move(it->second);
    all.windows.erase(it);
  }
  return VXT_OK;
}

int clientWindowDescriptor(VXTHWND window) {
  auto w = ClientWindows::process().get(window);
  return w ? w->descriptor() : -1;
}

VXTRESULT nextClientMessage(VXTHWND window, VXTMSG* msg, int32_t timeoutMs) {
  if (!msg) return VXT_E_INVALIDARG;
  auto w = ClientWindows::process().get(window);
  if (!w) return VXT_E_INVALIDARG;
  platform::Message m;
  std::error_code ec;
  // next() returns false for a timeout and for a failure alike; only ec tells them apart.
  if (!w->next(m, timeoutMs, ec)) return ec ? VXT_E_FAIL : VXT_E_TIMEOUT;
  *msg = VXTMSG{m.message, m.wParam, m.lParam};
  return VXT_OK;
}

VXTRESULT findClientWindow(const char* title, VXTHWND* window) {
  if (!title || !window) return VXT_E_INVALIDARG;
  std::error_code ec;
  *window = platform::findWindow(title, ec);
  return *window != 0 ? VXT_OK : VXT_E_FAIL;
}

VXTRESULT postClientMessage(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window == 0) return VXT_E_INVALIDARG;
  return platform::postMessage(window, message, wParam, lParam) ? VXT_E_FAIL : VXT_OK;
}

}  // namespace vxt::api
