#pragma once
#include <cstdint>
#include <vector>

#include "api/SharedState.h"
#include "api/vxtapi.h"
#include "platform/windows/WindowConnections.h"

namespace vxt::api {

// Notifications collected while the shared mutex is held and posted by send() once it is
// released, so that setters and button actions elsewhere do not wait for the fan-out.
// They go out in the order collected, from the collecting thread, as one batch for each
// receiving process: every client gets the messages of one change or one button action,
// and of the calls of one thread, in order, also with what the thread posts it directly.
class ClientPosts {
 public:
  void add(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Posts everything collected, in order; never waits for a receiver.
  void send();

 private:
  std::vector<platform::WindowConnections::Addressed> posts_;
};

// Collects a notification for every registered client except the one with index
// exceptIndex (0 = none). The caller holds the shared mutex.
void notifyClients(const SharedState& block, ClientPosts& posts, uint32_t code, intptr_t lParam = 0,
                   uint32_t exceptIndex = 0);
// Collects a notification for the clients registered by the process whose event window
// is eventWindow; the caller holds the shared mutex.
void notifyProcessClients(const SharedState& block, ClientPosts& posts, VXTHWND eventWindow, uint32_t code);

bool postMessage(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace vxt::api
