#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "api/vxtdriver.h"

namespace vxt::platform {
class SharedModule;
}

namespace vxt::api {

// The process's driver control object and the item protocol spoken through it.
// Every operation fails when the object does not exist.
class DriverControl {
 public:
  static constexpr uint32_t kGroupEffects = 16;
  static constexpr uint32_t kGroupMic = 24;
  static constexpr uint32_t kGroupGains = 3;
  static constexpr uint32_t kGainCount = 10;

  DriverControl();
  ~DriverControl();
  DriverControl(const DriverControl&) = delete;
  DriverControl& operator=(const DriverControl&) = delete;

  // Loads the module registered for the class id in the machine hive and creates
  // the object; a failure leaves the process without one (the settings then stay
  // unready) and is logged once per reason.
  void create();
  void release();
  bool exists() const { return object_ != nullptr; }

  bool writeItem(uint32_t group, uint32_t item, uint32_t value);
  bool readItem(uint32_t group, uint32_t item, uint32_t& value);
  // Writes flag to every microphone item (kMicEffectItems), always all of them.
  bool applyMicEffect(uint32_t flag);
  // Gain table elements in whole units (16.16 on the device, truncated toward zero).
  bool setGainElement(uint32_t element, int32_t value);
  bool readGainElement(uint32_t element, int32_t& value);

 private:
  bool readGains(std::array<int32_t, kGainCount>& gains);
  // Creates the object; why it could not, or empty.
  std::string load();

  std::unique_ptr<platform::SharedModule> module_;
  VxtDriverControl* object_ = nullptr;
};

// 16.16 fixed point to an integer, truncating toward zero (-2.5 gives -2).
constexpr int32_t fixedToInt(int32_t fixed) { return fixed / 65536; }
constexpr int32_t intToFixed(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) << 16); }

}  // namespace vxt::api
