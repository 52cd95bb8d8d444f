#include "api/Notifications.h"

namespace vxt::api {

void ClientPosts::add(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  posts_.push_back({window, platform::Message{message, wParam, lParam}});
}

void ClientPosts::send() {
  platform::WindowConnections::process().postBatch(posts_);
  posts_.clear();
}

void notifyClients(const SharedState& block, ClientPosts& posts, uint32_t code, intptr_t lParam, uint32_t exceptIndex) {
  for (int slot = 0; slot < kClientSlots; ++slot) {
    if (block.clientWindow[slot] == 0 || static_cast<uint32_t>(slot + 1) == exceptIndex) continue;
    posts.add(block.clientWindow[slot], block.clientMessage[slot], code, lParam);
  }
}

void notifyProcessClients(const SharedState& block, ClientPosts& posts, VXTHWND eventWindow, uint32_t code) {
  for (int slot = 0; slot < kClientSlots; ++slot) {
    if (block.clientWindow[slot] == 0 || block.clientEventWindow[slot] != eventWindow) continue;
    posts.add(block.clientWindow[slot], block.clientMessage[slot], code, 0);
  }
}

bool postMessage(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The platform call returns an error, which is true on failure, hence the negation.
  return !platform::postMessage(window, message, wParam, lParam);
}

}  // namespace vxt::api
