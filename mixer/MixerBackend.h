#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt::mixer {

// The mixer model the console's software was written against: devices with a
// product name, destination lines, source lines of each destination, controls
// of a line identified by type, and per-channel (or per-item) control details.

// Change messages, with wParam = the open device's handle() and lParam = the
// line id (line change) or control id (control change), as the system sends them.
inline constexpr uint32_t kMixerLineChange = 0x3D0;
inline constexpr uint32_t kMixerControlChange = 0x3D1;

// Control types.
inline constexpr uint32_t kMixerControlVolume = 0x50030001;  // fader, 0..65535 per channel
inline constexpr uint32_t kMixerControlMute = 0x20010002;    // boolean per channel
inline constexpr uint32_t kMixerControlOnOff = 0x20010001;   // boolean, uniform (one channel)
inline constexpr uint32_t kMixerControlMux = 0x70010001;     // one boolean per item, one set

inline constexpr uint32_t kMixerVolumeMax = 65535;

// Line component types.
inline constexpr uint32_t kComponentDstSpeakers = 0x0004;
inline constexpr uint32_t kComponentDstWaveIn = 0x0007;
inline constexpr uint32_t kComponentSrcLine = 0x1002;
inline constexpr uint32_t kComponentSrcMicrophone = 0x1003;
inline constexpr uint32_t kComponentSrcSynthesizer = 0x1004;
inline constexpr uint32_t kComponentSrcCompactDisc = 0x1005;
inline constexpr uint32_t kComponentSrcWaveOut = 0x1008;
inline constexpr uint32_t kComponentSrcAnalog = 0x100A;

using MixerNotify = std::function<void(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

struct MixerCaps {
  std::string productName;
  uint32_t destinations = 0;
};

struct MixerLineInfo {
  uint32_t destination = 0;
  uint32_t source = 0;  // meaningful for source lines only
  uint32_t lineId = 0;
  uint32_t componentType = 0;
  uint32_t channels = 0;
  uint32_t connections = 0;  // source lines of a destination; 0 for a source line
  uint32_t controls = 0;
  std::string name;
};

struct MixerControlInfo {
  uint32_t controlId = 0;
  uint32_t type = 0;
  uint32_t items = 0;  // items of a multiplexer, 0 for other controls
  std::string name;
};

// The text of one multiplexer item and the source line it selects.
struct MixerItemText {
  uint32_t lineId = 0;
  std::string name;
};

// An open mixer device.
class MixerDevice {
 public:
  virtual ~MixerDevice() = default;

  // Non-zero and unique among the devices open in this process.
  virtual uintptr_t handle() const = 0;

  virtual std::optional<MixerLineInfo> destinationLine(uint32_t destination) = 0;
  virtual std::optional<MixerLineInfo> sourceLine(uint32_t destination, uint32_t source) = 0;
  // Every control of the line, in the device's order.
  virtual std::optional<std::vector<MixerControlInfo>> lineControls(uint32_t lineId) = 0;
  virtual std::optional<std::vector<MixerItemText>> itemTexts(uint32_t controlId) = 0;

  // Details: `channels` values (a multiplexer: one channel, `items` values, items
  // equal to the control's). One channel on a multi-channel control addresses
  // it uniformly: a read gives channel 0, a write sets every channel.
  virtual bool getDetails(uint32_t controlId, uint32_t channels, uint32_t items, std::vector<uint32_t>& values) = 0;
  virtual bool setDetails(uint32_t controlId, uint32_t channels, uint32_t items,
                          const std::vector<uint32_t>& values) = 0;

  // Change notifications: the owner's event loop watches these descriptors and calls
  // handleEvents() when any is readable; the notify callback given at open runs
  // inside handleEvents(), once per change, on the caller's thread.
  virtual std::vector<int> pollDescriptors() const = 0;
  virtual void handleEvents() = 0;
};

// The mixer devices of the system, numbered 0 .. deviceCount()-1.
class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  virtual uint32_t deviceCount() = 0;
  virtual std::optional<MixerCaps> caps(uint32_t device) = 0;
  // notify may be empty: the device then reports no changes.
  virtual std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) = 0;
};

}  // namespace vxt::mixer
