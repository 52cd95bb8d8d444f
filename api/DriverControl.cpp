#include "api/DriverControl.h"

#include <cstdio>

#include "api/DriverRegistration.h"
#include "api/EffectSettingTable.h"
#include "platform/core/SystemLog.h"
#include "platform/modules/SharedModule.h"
#include "platform/registry/Registry.h"

namespace vxt::api {

namespace {

constexpr uint32_t kReadRequest = 0x80000000u;
constexpr uint32_t kItemRecordSize = 8;

const VxtGuid kClsid = VXT_CLSID_DRIVER_CONTROL_INIT;
const VxtGuid kIid = VXT_IID_DRIVER_CONTROL_INIT;

// The item fills the first four bytes and the value the last four, low byte first whatever the
// host's order. Item 4 with value 100 is 04 00 00 00 64 00 00 00.
struct ItemRecord {
  uint8_t bytes[kItemRecordSize]{};
  ItemRecord(uint32_t item, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes[i] = uint8_t(item >> (8 * i));
      bytes[4 + i] = uint8_t(value >> (8 * i));
    }
  }
  uint32_t value() const {
    return uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
  }
};

}  // namespace

// Defined here because the header only declares SharedModule, and unique_ptr needs the complete
// type to destroy it.
DriverControl::DriverControl() = default;
DriverControl::~DriverControl() { release(); }

// Does nothing once an object exists. After a failure object_ is still null, so a later call tries
// again from the start.
void DriverControl::create() {
  if (object_) return;
  const std::string why = load();
  if (why.empty()) {
    platform::clearUserProblem(platform::UserProblem::DriverModule);
    return;
  }
  platform::logUserProblemOnce(platform::UserProblem::DriverModule,
                               "the console's effects are unavailable: " + why +
                                   " (the module is registered at HKLM\\" + driverServerKey() +
                                   ", see 'vxtreg query'; reinstall velmora-voxtrel-common if it is missing)");
}

std::string DriverControl::load() {
  // The in-process server of the class, as registered by the driver's installation.
  std::string key = driverServerKey();
  platform::Registry registry = platform::Registry::fromEnvironment();
  platform::RegistryValue path = platform::RegistryValue::string({});
  if (registry.read(key, "", platform::Hive::Machine, path) || path.type() != platform::RegistryType::Sz)
    return "no driver module is registered (" + key + ")";
  std::error_code ec;
  std::string detail;
  auto module = platform::SharedModule::load(path.text(), ec, &detail);
  if (!module)
    return "the driver module " + path.text() + " cannot be loaded: " + (detail.empty() ? ec.message() : detail);
  auto entry = reinterpret_cast<VxtGetClassObjectFn>(module->symbol(VXT_DRIVER_ENTRY_NAME));
  if (!entry) return "the driver module " + path.text() + " has no " + VXT_DRIVER_ENTRY_NAME;
  void* object = nullptr;
  const int32_t result = entry(&kClsid, &kIid, &object);
  if (result != VXT_DRIVER_S_OK || !object) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(result));
    return "the driver module " + path.text() + " refused to create its control object (" + code +
           "; the package's module drives the virtual console alone)";
  }
  module_ = std::move(module);
  object_ = static_cast<VxtDriverControl*>(object);
  return {};
}

// The object goes before the module because its function table and code lie in the module. Calling
// this twice is harmless, as both members are empty after the first call.
void DriverControl::release() {
  if (object_) object_->lpVtbl->Release(object_);
  object_ = nullptr;
  module_.reset();
}

bool DriverControl::writeItem(uint32_t group, uint32_t item, uint32_t value) {
  if (!object_) return false;
  ItemRecord record(item, value);
  return object_->lpVtbl->write(object_, group, record.bytes, kItemRecordSize) != 0;
}

// A read takes two calls on the same group: a write that names the item, then a read that fetches
// the answer. Nothing else may be written to the object in between. On failure value is left
// unchanged.
bool DriverControl::readItem(uint32_t group, uint32_t item, uint32_t& value) {
  if (!object_) return false;
  ItemRecord request(kReadRequest + item, 0);
  if (object_->lpVtbl->write(object_, group, request.bytes, kItemRecordSize) == 0) return false;
  ItemRecord answer(0, 0);
  if (object_->lpVtbl->read(object_, group, answer.bytes, kItemRecordSize) == 0) return false;
  value = answer.value();
  return true;
}

bool DriverControl::applyMicEffect(uint32_t flag) {
  bool ok = true;
  for (uint32_t item : kMicEffectItems) ok = writeItem(kGroupMic, item, flag) && ok;
  return ok;
}

bool DriverControl::readGains(std::array<int32_t, kGainCount>& gains) {
  if (!object_) return false;
  uint8_t table[kGainCount * 4]{};
  if (object_->lpVtbl->read(object_, kGroupGains, table, sizeof table) == 0) return false;
  for (uint32_t i = 0; i < kGainCount; ++i) {
    uint32_t v = uint32_t(table[4 * i]) | uint32_t(table[4 * i + 1]) << 8 | uint32_t(table[4 * i + 2]) << 16 |
                 uint32_t(table[4 * i + 3]) << 24;
    gains[i] = static_cast<int32_t>(v);
  }
  return true;
}

// The device takes the table whole, so one element is changed by reading all of them, replacing
// one and writing all back. The others return bit for bit as read, fractions included. The value
// -40 is sent as 0xFFD80000.
bool DriverControl::setGainElement(uint32_t element, int32_t value) {
  std::array<int32_t, kGainCount> gains{};
  // readGains also fails without an object, so object_ can be used below.
  if (element >= kGainCount || !readGains(gains)) return false;
  gains[element] = intToFixed(value);
  uint8_t table[kGainCount * 4];
  for (uint32_t i = 0; i < kGainCount; ++i)
    for (int b = 0; b < 4; ++b) table[4 * i + b] = uint8_t(static_cast<uint32_t>(gains[i]) >> (8 * b));
  return object_->lpVtbl->write(object_, kGroupGains, table, sizeof table) != 0;
}

bool DriverControl::readGainElement(uint32_t element, int32_t& value) {
  std::array<int32_t, kGainCount> gains{};
  if (element >= kGainCount || !readGains(gains)) return false;
  // Fractions are lost here: a raw -40.5 reads as -40.
  value = fixedToInt(gains[element]);
  return true;
}

}  // namespace vxt::api
