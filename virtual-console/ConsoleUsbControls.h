#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/usb/UsbSetup.h"

namespace vxt::console {

// The audio control function's class requests (GET_CUR, GET_MIN, GET_MAX, GET_RES and
// SET_CUR of the feature units' volumes and mutes and of the recording selector),
// answered from the console's element values, kept as the ALSA plugins' card keeps
// them (consoleAudioElements(): volumes 0..65535, switches on = 1, items from 0).
class ConsoleUsbControls {
 public:
  ConsoleUsbControls();

  // Whether the request is for the audio control interface.
  static bool isFor(const platform::UsbSetup& s);
  // The data of an IN request, or nullopt to stall it.
  std::optional<std::vector<uint8_t>> answer(const platform::UsbSetup& s) const;
  // Takes an OUT request's data; false when it names no control or the data is no value
  // of it, which then changes nothing.
  bool take(const platform::UsbSetup& s, std::span<const uint8_t> data);

  // Back to the power-up values, as at every plug-in.
  void reset();
  const std::vector<std::vector<long>>& values() const { return values_; }

 private:
  std::vector<std::vector<long>> values_;
};

}  // namespace vxt::console
