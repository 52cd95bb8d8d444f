#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vxt::mixer {

// A device's line and control layout, the part of the mixer model that does not
// change while it is open. Backends describe their device with one and keep
// the control values elsewhere, addressed by each control's slot.
struct LayoutControl {
  uint32_t type = 0;
  std::string name;
  uint32_t slot = 0;              // the backend's address of the value
  std::vector<uint32_t> sources;  // multiplexer: the source line of each item
};

struct LayoutLine {
  std::string name;
  uint32_t componentType = 0;
  uint32_t channels = 2;
  std::vector<LayoutControl> controls;
};

struct LayoutDestination {
  LayoutLine line;
  std::vector<LayoutLine> sources;
};

struct MixerLayout {
  std::string productName;
  std::vector<LayoutDestination> destinations;
};

// Largest number of values one control holds (channels or items).
inline constexpr uint32_t kMaxControlValues = 8;

// Line ids: a destination is its index; source s of destination d is ((s + 1) << 16) | d.
uint32_t destinationLineId(uint32_t destination);
uint32_t sourceLineId(uint32_t destination, uint32_t source);

// Values a control holds: a multiplexer one per item, an on/off switch one,
// others one per channel of their line.
uint32_t controlValueCount(const LayoutLine& line, const LayoutControl& control);

// Whether every control's values fit kMaxControlValues and every multiplexer
// item names an existing source of its destination.
bool layoutIsValid(const MixerLayout& layout);

}  // namespace vxt::mixer
