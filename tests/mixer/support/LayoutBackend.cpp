/*
 * Serves mixer layouts as openable devices whose control values live in memory. add() gives each
 * control a slot in a value block owned by its device, and open() passes the layout, with a store
 * that points into that block, to the real LayoutMixerDevice. Devices opened on the same index
 * therefore see each other's writes and add to one write count. The free functions at the end
 * build layouts for add(), which overwrites their slot numbers.
 */
#include "LayoutBackend.h"

#include "mixer/LayoutMixerDevice.h"

namespace vxt::test {

namespace {

// Values in memory; a write of the wrong size fails, as it does on a device.
class SharedValueStore : public mixer::MixerValueStore {
 public:
  // `writes` is a bare pointer; it stays valid because the `slots` that open() passes keep the
  // whole Values block alive, counter included.
  SharedValueStore(std::shared_ptr<std::vector<std::vector<uint32_t>>> slots, uint32_t* writes)
      : slots_(std::move(slots)), writes_(writes) {}
  bool read(uint32_t slot, std::vector<uint32_t>& values) override {
    // The caller must size `values` beforehand: a wrong size is refused, not corrected.
    if (slot >= slots_->size() || values.size() != (*slots_)[slot].size()) return false;
    values = (*slots_)[slot];
    return true;
  }
  bool write(uint32_t slot, const std::vector<uint32_t>& values) override {
    if (slot >= slots_->size() || values.size() != (*slots_)[slot].size()) return false;
    (*slots_)[slot] = values;
    // Refused writes have returned by now, so they do not count; a write of unchanged values does.
    ++*writes_;
    return true;
  }
  std::vector<int> pollDescriptors() const override { return {}; }
  mixer::MixerChanges takeChanges() override { return {}; }

 private:
  std::shared_ptr<std::vector<std::vector<uint32_t>>> slots_;
  uint32_t* writes_;
};

}  // namespace

uint32_t LayoutBackend::add(mixer::MixerLayout layout, uint32_t initial) {
  Device device;
  auto assign = [&](mixer::LayoutLine& l) {
    for (mixer::LayoutControl& c : l.controls) {
      // The size before push_back is the index this control is about to get. A destination line
      // with two controls gets slots 0 and 1, and its first source goes on from 2.
      c.slot = static_cast<uint32_t>(device.values->slots.size());
      std::vector<uint32_t> values(mixer::controlValueCount(l, c), initial);
      // `initial` does not apply to a multiplexer: three values become 1, 0, 0.
      if (c.type == mixer::kMixerControlMux) {
        std::fill(values.begin(), values.end(), 0);
        if (!values.empty()) values[0] = 1;
      }
      device.values->slots.push_back(values);
    }
  };
  for (mixer::LayoutDestination& d : layout.destinations) {
    assign(d.line);
    for (mixer::LayoutLine& s : d.sources) assign(s);
  }
  device.layout = std::move(layout);
  devices_.push_back(std::move(device));
  return static_cast<uint32_t>(devices_.size() - 1);
}

// An unknown index throws here, while caps() and open() answer it with an empty result.
uint32_t LayoutBackend::writeCount(uint32_t device) const { return devices_.at(device).values->writes; }

std::optional<mixer::MixerCaps> LayoutBackend::caps(uint32_t device) {
  if (device >= devices_.size()) return std::nullopt;
  const mixer::MixerLayout& l = devices_[device].layout;
  return mixer::MixerCaps{l.productName, static_cast<uint32_t>(l.destinations.size())};
}

std::unique_ptr<mixer::MixerDevice> LayoutBackend::open(uint32_t device, mixer::MixerNotify notify) {
  if (device >= devices_.size()) return nullptr;
  Device& d = devices_[device];
  // Points at the slots but shares ownership of the whole Values, so an open device can outlive
  // the backend.
  std::shared_ptr<std::vector<std::vector<uint32_t>>> slots(d.values, &d.values->slots);
  auto store = std::make_unique<SharedValueStore>(std::move(slots), &d.values->writes);
  return mixer::LayoutMixerDevice::create(d.layout, std::move(store), std::move(notify));
}

mixer::LayoutControl ctl(uint32_t type, std::vector<uint32_t> sources) {
  mixer::LayoutControl c;
  c.type = type;
  c.name = "control";
  c.sources = std::move(sources);
  return c;
}

mixer::LayoutLine line(std::string name, uint32_t channels, std::vector<mixer::LayoutControl> controls) {
  return {std::move(name), 0, channels, std::move(controls)};
}

mixer::MixerLayout consoleLike(std::string name, uint32_t playback, uint32_t masterChannels) {
  mixer::LayoutDestination play;
  play.line = line("Speakers", masterChannels, {ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlMute)});
  for (uint32_t i = 0; i < playback; ++i)
    play.sources.push_back(line("Source", 2, {ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlMute)}));
  mixer::LayoutDestination rec;
  // The list runs backwards: item 0 holds 2 and item 2 holds 0, so item number and value agree
  // only in the middle.
  rec.line = line("Recording", 2, {ctl(mixer::kMixerControlMux, {2, 1, 0})});
  rec.sources = {line("A", 2, {ctl(mixer::kMixerControlVolume)}),
                 line("B", 2, {ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlOnOff)}),
                 line("C", 2, {ctl(mixer::kMixerControlVolume)})};
  return {std::move(name), {play, rec}};
}

}  // namespace vxt::test
