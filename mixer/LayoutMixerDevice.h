#pragma once
#include "mixer/MixerBackend.h"
#include "mixer/MixerLayout.h"
#include "mixer/MixerValueStore.h"

#include <memory>

namespace vxt::mixer {

// An open mixer device served from a layout and a value store: line and control
// lookup, the rules for details (channel counts, uniform access, one multiplexer
// item) and the change messages. Control ids number the layout's controls in
// order, destination by destination, each destination line before its sources.
class LayoutMixerDevice : public MixerDevice {
 public:
  // Null when the layout is not valid (layoutIsValid).
  static std::unique_ptr<LayoutMixerDevice> create(MixerLayout layout, std::unique_ptr<MixerValueStore> store,
                                                   MixerNotify notify);
  LayoutMixerDevice(const LayoutMixerDevice&) = delete;
  LayoutMixerDevice& operator=(const LayoutMixerDevice&) = delete;

  uintptr_t handle() const override { return handle_; }
  std::optional<MixerLineInfo> destinationLine(uint32_t destination) override;
  std::optional<MixerLineInfo> sourceLine(uint32_t destination, uint32_t source) override;
  std::optional<std::vector<MixerControlInfo>> lineControls(uint32_t lineId) override;
  std::optional<std::vector<MixerItemText>> itemTexts(uint32_t controlId) override;
  bool getDetails(uint32_t controlId, uint32_t channels, uint32_t items, std::vector<uint32_t>& values) override;
  bool setDetails(uint32_t controlId, uint32_t channels, uint32_t items, const std::vector<uint32_t>& values) override;
  std::vector<int> pollDescriptors() const override;
  void handleEvents() override;

 private:
  struct Entry {
    uint32_t destination;
    const LayoutLine* line;
    const LayoutControl* control;
    uint32_t lineId;
  };

  LayoutMixerDevice(MixerLayout layout, std::unique_ptr<MixerValueStore> store, MixerNotify notify);
  const LayoutLine* lineById(uint32_t lineId) const;
  const Entry* entry(uint32_t controlId) const;
  bool addressingIsValid(const Entry& e, uint32_t channels, uint32_t items) const;

  MixerLayout layout_;
  std::unique_ptr<MixerValueStore> store_;
  MixerNotify notify_;
  uintptr_t handle_;
  std::vector<Entry> entries_;  // by control id
};

}  // namespace vxt::mixer
