#pragma once
#include <cstdint>
#include <filesystem>

#include "api/SharedState.h"

namespace vxt::api {

// Every process with a serial holds a liveness lock in this file while it lives.
std::filesystem::path livenessFile(uint32_t serial);

// Removes the liveness files of processes that ended, whether or not the block still
// names them. The caller holds the shared mutex, under which every lock is taken.
void removeDeadLivenessFiles();

// The slot whose process takes the device next: the smallest serial, the
// lowest slot on a tie; -1 when no slot has a process.
int nextOwnerSlot(const SharedState& block);

// Clears the slots of processes that ended without closing them (their clients
// are gone and are not told). When the owner was such a process, the next owner
// is chosen and its slot returned so that the caller can hand the device over once
// it released the mutex; otherwise -1. The caller holds the shared mutex.
int reclaimDeadProcesses(SharedState& block, uint32_t selfSerial);

}  // namespace vxt::api
