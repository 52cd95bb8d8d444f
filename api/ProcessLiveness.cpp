#include "api/ProcessLiveness.h"

#include <map>
#include <string>
#include <vector>

#include "platform/core/RuntimeDir.h"
#include "platform/shared/LivenessLock.h"
#include "platform/windows/WindowConnections.h"

namespace vxt::api {

namespace {

std::string livenessPrefix() { return std::string(kSectionName) + ".live-"; }

}  // namespace

std::filesystem::path livenessFile(uint32_t serial) {
  std::error_code ec;
  return platform::runtimeDirectory(ec) / (livenessPrefix() + std::to_string(serial));
}

void removeDeadLivenessFiles() {
  std::error_code ec;
  const std::filesystem::path dir = platform::runtimeDirectory(ec);
  if (ec) return;
  const std::string prefix = livenessPrefix();
  // Collected first, because the test below deletes files and would change the directory while it
  // is being read.
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().native().rfind(prefix, 0) == 0) files.push_back(it->path());
  for (const auto& file : files) platform::LivenessLock::isHeld(file);  // removes a free one
}

// With serials 0, 7, 4, 4 the result is slot 2: 0 is passed over, and the strict comparison keeps
// the first of equals.
int nextOwnerSlot(const SharedState& b) {
  int chosen = -1;
  for (int slot = 0; slot < kClientSlots; ++slot) {
    uint32_t serial = b.clientProcessSerial[slot];
    if (serial != 0 && (chosen < 0 || serial < b.clientProcessSerial[chosen])) chosen = slot;
  }
  return chosen;
}

int reclaimDeadProcesses(SharedState& b, uint32_t selfSerial) {
  std::map<uint32_t, bool> alive{{selfSerial, true}};
  auto isAlive = [&](uint32_t serial) {
    auto [it, added] = alive.try_emplace(serial, false);
    if (added) it->second = platform::LivenessLock::isHeld(livenessFile(serial));
    return it->second;
  };
  for (int slot = 0; slot < kClientSlots; ++slot) {
    if (b.clientWindow[slot] == 0) continue;
    uint32_t serial = b.clientProcessSerial[slot];
    // A slot still being registered has no serial yet: its client window tells.
    bool live = serial != 0 ? isAlive(serial) : !platform::WindowConnections::process().reach(b.clientWindow[slot]);
    if (live) continue;
    b.clientWindow[slot] = 0;
    b.clientEventWindow[slot] = 0;
    b.clientMessage[slot] = 0;
    b.clientProcessSerial[slot] = 0;
  }
  if (b.ownerSerial == 0 || isAlive(b.ownerSerial)) return -1;
  int slot = nextOwnerSlot(b);
  storeFlag(b.ownerSerial, slot < 0 ? 0 : b.clientProcessSerial[slot]);
  return slot;
}

}  // namespace vxt::api
