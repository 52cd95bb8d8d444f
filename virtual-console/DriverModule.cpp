// The virtual console's driver module: the in-process control object that
// libvxtapi creates through the registered class id. Every instance talks to the
// same ConsoleDsp state, so all processes see one device.
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "api/vxtdriver.h"
#include "virtual-console/ConsoleClient.h"
#include "virtual-console/ConsoleDsp.h"
#include "virtual-console/ConsoleRoot.h"
#include "virtual-console/ConsoleTree.h"

namespace {

using vxt::console::ConsoleDsp;

// The top bit of a record's item word marks a read request, so item numbers passing through
// write() must fit in the lower 31 bits.
constexpr uint32_t kReadRequest = 0x80000000u;
constexpr uint32_t kItemRecordSize = 8;
constexpr uint32_t kGainTableSize = ConsoleDsp::kGainCount * 4;
constexpr int kPingTimeoutMs = 1000;

const VxtGuid kClsid = VXT_CLSID_DRIVER_CONTROL_INIT;
const VxtGuid kIid = VXT_IID_DRIVER_CONTROL_INIT;

bool sameGuid(const VxtGuid* a, const VxtGuid& b) { return a && std::memcmp(a, &b, sizeof b) == 0; }

// base must stay the first member: self() casts the VxtDriverControl pointer held by callers back
// to the whole object, which works only while both share one address. refs starts at 1 for the
// reference that VxtGetClassObject() hands out.
struct DriverObject {
  VxtDriverControl base;
  std::atomic<uint32_t> refs{1};
  std::unique_ptr<ConsoleDsp> dsp;
  // The item named by the last read request; a read answers with it.
  bool hasRequest = false;
  uint32_t requestGroup = 0;
  uint32_t requestItem = 0;
};

DriverObject* self(VxtDriverControl* control) { return reinterpret_cast<DriverObject*>(control); }

uint32_t addRef(VxtDriverControl* control) { return ++self(control)->refs; }

uint32_t release(VxtDriverControl* control) {
  // The count is kept in a local because the object may already be deleted when it is returned.
  // Deleting it also destroys its ConsoleDsp.
  uint32_t left = --self(control)->refs;
  if (left == 0) delete self(control);
  return left;
}

int32_t queryInterface(VxtDriverControl* control, const VxtGuid* iid, void** object) {
  if (!object) return VXT_DRIVER_E_NOINTERFACE;
  // A null iid counts as a mismatch too, since sameGuid() tests the pointer first.
  if (!sameGuid(iid, kIid)) {
    *object = nullptr;
    return VXT_DRIVER_E_NOINTERFACE;
  }
  // The pointer handed out carries a reference of its own, which the caller has to release.
  addRef(control);
  *object = control;
  return VXT_DRIVER_S_OK;
}

void loadLE(const void* record, uint32_t offset, uint32_t& value) {
  const auto* b = static_cast<const unsigned char*>(record) + offset;
  // Building the value from single bytes makes it independent of the record's alignment and the
  // host's byte order: bytes 01 02 00 00 give 0x0201, or 513.
  value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void storeLE(void* record, uint32_t offset, uint32_t value) {
  auto* b = static_cast<unsigned char*>(record) + offset;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Returns 1 on success and 0 on refusal. The group decides the layout: the gain group takes the
// whole table at once, any other group an 8-byte record with the item first and the value after
// it.
int32_t write(VxtDriverControl* control, uint32_t group, void* record, uint32_t size) {
  DriverObject* obj = self(control);
  if (!record) return 0;
  if (group == ConsoleDsp::kGainGroup) {
    if (size != kGainTableSize) return 0;
    std::array<int32_t, ConsoleDsp::kGainCount> gains{};
    for (uint32_t i = 0; i < gains.size(); ++i) {
      uint32_t v;
      loadLE(record, i * 4, v);
      gains[i] = static_cast<int32_t>(v);
    }
    return obj->dsp->writeGains(gains) ? 1 : 0;
  }
  if (size != kItemRecordSize) return 0;
  uint32_t item, value;
  loadLE(record, 0, item);
  loadLE(record, 4, value);
  // A read request changes no item; it is only remembered for read(). Item word 0x80000005 asks
  // for item 5. The trial read makes an unreadable item fail here, and the request before it then
  // stays in force.
  if (item & kReadRequest) {
    uint32_t probe;
    if (!obj->dsp->readItem(group, item & ~kReadRequest, probe)) return 0;
    obj->hasRequest = true;
    obj->requestGroup = group;
    obj->requestItem = item & ~kReadRequest;
    return 1;
  }
  return obj->dsp->writeItem(group, item, value) ? 1 : 0;
}

// Outside the gain group this answers the last accepted request, and only for the same group. The
// request is not used up, so repeated calls work, and each fetches the item's present value rather
// than the one seen when it was requested.
int32_t read(VxtDriverControl* control, uint32_t group, void* record, uint32_t size) {
  DriverObject* obj = self(control);
  if (!record) return 0;
  if (group == ConsoleDsp::kGainGroup) {
    if (size != kGainTableSize) return 0;
    std::array<int32_t, ConsoleDsp::kGainCount> gains{};
    if (!obj->dsp->readGains(gains)) return 0;
    for (uint32_t i = 0; i < gains.size(); ++i) storeLE(record, i * 4, static_cast<uint32_t>(gains[i]));
    return 1;
  }
  if (size != kItemRecordSize || !obj->hasRequest || obj->requestGroup != group) return 0;
  uint32_t value;
  if (!obj->dsp->readItem(group, obj->requestItem, value)) return 0;
  storeLE(record, 0, obj->requestItem);
  storeLE(record, 4, value);
  return 1;
}

// The entries are positional, so their order must follow the members of VxtDriverControlVtbl.
const VxtDriverControlVtbl kVtbl = {queryInterface, addRef, release, write, read};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t VxtGetClassObject(const VxtGuid* clsid, const VxtGuid* iid,
                                                                            void** object) {
  if (!object) return VXT_DRIVER_E_NOINTERFACE;
  *object = nullptr;
  if (!sameGuid(clsid, kClsid)) return VXT_DRIVER_E_CLASSNOTAVAILABLE;
  if (!sameGuid(iid, kIid)) return VXT_DRIVER_E_NOINTERFACE;
  std::error_code ec;
  std::filesystem::path root = vxt::console::defaultConsoleRoot(ec);
  if (ec) return VXT_DRIVER_E_CLASSNOTAVAILABLE;
  // This module drives the virtual console's effect processor alone: without a running
  // virtual console there is nothing to drive, and writes must not look as if they went
  // somewhere (a real console's own protocol is not spoken here).
  if (!vxt::console::sendConsoleCommand(vxt::console::ConsoleTree(root).controlSocket(), {"ping"}, kPingTimeoutMs))
    return VXT_DRIVER_E_CLASSNOTAVAILABLE;
  auto dsp = ConsoleDsp::open(root, ec);
  if (!dsp) return VXT_DRIVER_E_CLASSNOTAVAILABLE;
  auto* obj = new DriverObject;
  // Callers reach every method through this table, so it has to be in place before the object is
  // handed out.
  obj->base.lpVtbl = &kVtbl;
  obj->dsp = std::move(dsp);
  *object = &obj->base;
  return VXT_DRIVER_S_OK;
}
