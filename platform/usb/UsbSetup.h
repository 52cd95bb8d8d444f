#pragma once
#include <cstdint>

namespace vxt::platform {

// A control request as the host sent it (the setup packet, fields in host order).
struct UsbSetup {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint16_t length = 0;

  bool isIn() const { return (requestType & 0x80) != 0; }
  uint8_t type() const { return requestType & 0x60; }       // standard, class or vendor
  uint8_t recipient() const { return requestType & 0x1F; }  // device, interface or endpoint
};

inline constexpr uint8_t kUsbTypeStandard = 0x00;
inline constexpr uint8_t kUsbTypeClass = 0x20;
inline constexpr uint8_t kUsbRecipientInterface = 0x01;

inline constexpr uint8_t kUsbGetDescriptor = 0x06;
inline constexpr uint8_t kUsbGetInterface = 0x0A;
inline constexpr uint8_t kUsbSetInterface = 0x0B;
inline constexpr uint8_t kUsbSetConfiguration = 0x09;

inline constexpr uint8_t kUsbDescriptorDevice = 0x01;
inline constexpr uint8_t kUsbDescriptorConfiguration = 0x02;
inline constexpr uint8_t kUsbDescriptorString = 0x03;
inline constexpr uint8_t kUsbDescriptorInterface = 0x04;
inline constexpr uint8_t kUsbDescriptorEndpoint = 0x05;

}  // namespace vxt::platform
