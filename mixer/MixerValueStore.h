#pragma once
#include <cstdint>
#include <vector>

namespace vxt::mixer {

// What changed since the last look: slots once per change, and whether the
// lines themselves changed.
struct MixerChanges {
  bool lines = false;
  std::vector<uint32_t> slots;
};

// Where a device's control values live, addressed by the slots of its layout.
// A read or write moves all values of one control at once.
class MixerValueStore {
 public:
  virtual ~MixerValueStore() = default;
  virtual bool read(uint32_t slot, std::vector<uint32_t>& values) = 0;
  virtual bool write(uint32_t slot, const std::vector<uint32_t>& values) = 0;
  // Descriptors that become readable when there are changes to take.
  virtual std::vector<int> pollDescriptors() const = 0;
  // Drains the descriptors without blocking and reports the changes seen,
  // whoever made them (this process included).
  virtual MixerChanges takeChanges() = 0;
};

}  // namespace vxt::mixer
