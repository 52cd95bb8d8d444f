#pragma once
#include "mixer/MixerBackend.h"
#include "mixer/MixerLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace vxt::test {

// Mixer devices of any layout, served by the real device code with their values
// held here, shared by every open device of the backend: the odd devices (wrong
// names, missing destinations, controls out of place) that no console has.
class LayoutBackend : public mixer::MixerBackend {
 public:
  // Adds a device; its control slots are numbered in layout order and each
  // control starts with `initial` in every value (a multiplexer: item 0 set).
  uint32_t add(mixer::MixerLayout layout, uint32_t initial = 0);
  // Writes made to the device's controls so far.
  uint32_t writeCount(uint32_t device) const;

  uint32_t deviceCount() override { return static_cast<uint32_t>(devices_.size()); }
  std::optional<mixer::MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<mixer::MixerDevice> open(uint32_t device, mixer::MixerNotify notify) override;

 private:
  struct Values {
    std::vector<std::vector<uint32_t>> slots;
    uint32_t writes = 0;
  };
  struct Device {
    mixer::MixerLayout layout;
    std::shared_ptr<Values> values = std::make_shared<Values>();
  };
  std::vector<Device> devices_;
};

// Layout building.
mixer::LayoutControl ctl(uint32_t type, std::vector<uint32_t> sources = {});
mixer::LayoutLine line(std::string name, uint32_t channels, std::vector<mixer::LayoutControl> controls);
// A device with a playback destination (master volume and mute, `playback`
// sources with volume and mute) and a recording one (a three-item multiplexer,
// three sources with a volume, the second also with an on/off switch).
mixer::MixerLayout consoleLike(std::string name, uint32_t playback = 5, uint32_t masterChannels = 2);

}  // namespace vxt::test
