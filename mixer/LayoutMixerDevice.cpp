#include "mixer/LayoutMixerDevice.h"

#include <algorithm>
#include <atomic>

namespace vxt::mixer {

namespace {

// Incremented before use, so handles start at 1 and never come out as 0 in practice; the atomic
// counter gives devices created on different threads different numbers.
uintptr_t nextHandle() {
  static std::atomic<uintptr_t> counter{0};
  return ++counter;
}

MixerLineInfo lineInfo(const LayoutLine& line, uint32_t destination, uint32_t source, uint32_t lineId,
                       uint32_t connections) {
  MixerLineInfo info;
  info.destination = destination;
  info.source = source;
  info.lineId = lineId;
  info.componentType = line.componentType;
  info.channels = line.channels;
  info.connections = connections;
  info.controls = static_cast<uint32_t>(line.controls.size());
  info.name = line.name;
  return info;
}

bool isBoolean(uint32_t type) { return type == kMixerControlMute || type == kMixerControlOnOff; }

}  // namespace

std::unique_ptr<LayoutMixerDevice> LayoutMixerDevice::create(MixerLayout layout, std::unique_ptr<MixerValueStore> store,
                                                             MixerNotify notify) {
  if (!store || !layoutIsValid(layout)) return nullptr;
  return std::unique_ptr<LayoutMixerDevice>(
      new LayoutMixerDevice(std::move(layout), std::move(store), std::move(notify)));
}

LayoutMixerDevice::LayoutMixerDevice(MixerLayout layout, std::unique_ptr<MixerValueStore> store, MixerNotify notify)
    : layout_(std::move(layout)), store_(std::move(store)), notify_(std::move(notify)), handle_(nextHandle()) {
  for (uint32_t d = 0; d < layout_.destinations.size(); ++d) {
    const LayoutDestination& dest = layout_.destinations[d];
    for (const LayoutControl& c : dest.line.controls) entries_.push_back({d, &dest.line, &c, destinationLineId(d)});
    for (uint32_t s = 0; s < dest.sources.size(); ++s)
      for (const LayoutControl& c : dest.sources[s].controls)
        entries_.push_back({d, &dest.sources[s], &c, sourceLineId(d, s)});
  }
}

std::optional<MixerLineInfo> LayoutMixerDevice::destinationLine(uint32_t destination) {
  if (destination >= layout_.destinations.size()) return std::nullopt;
  const LayoutDestination& d = layout_.destinations[destination];
  return lineInfo(d.line, destination, 0, destinationLineId(destination), static_cast<uint32_t>(d.sources.size()));
}

std::optional<MixerLineInfo> LayoutMixerDevice::sourceLine(uint32_t destination, uint32_t source) {
  if (destination >= layout_.destinations.size()) return std::nullopt;
  const LayoutDestination& d = layout_.destinations[destination];
  if (source >= d.sources.size()) return std::nullopt;
  return lineInfo(d.sources[source], destination, source, sourceLineId(destination, source), 0);
}

// Undoes sourceLineId(): 0x00020001 gives destination 1 and s = 2, which is source 1. A high half
// of 0 means the destination line itself.
const LayoutLine* LayoutMixerDevice::lineById(uint32_t lineId) const {
  uint32_t d = lineId & 0xFFFF;
  uint32_t s = lineId >> 16;
  if (d >= layout_.destinations.size()) return nullptr;
  const LayoutDestination& dest = layout_.destinations[d];
  if (s == 0) return &dest.line;
  return s <= dest.sources.size() ? &dest.sources[s - 1] : nullptr;
}

std::optional<std::vector<MixerControlInfo>> LayoutMixerDevice::lineControls(uint32_t lineId) {
  // An unknown line gives nullopt, while a known line without controls gives an empty list.
  if (!lineById(lineId)) return std::nullopt;
  std::vector<MixerControlInfo> controls;
  for (uint32_t id = 0; id < entries_.size(); ++id) {
    const Entry& e = entries_[id];
    if (e.lineId != lineId) continue;
    uint32_t items = e.control->type == kMixerControlMux ? controlValueCount(*e.line, *e.control) : 0;
    controls.push_back({id, e.control->type, items, e.control->name});
  }
  return controls;
}

std::optional<std::vector<MixerItemText>> LayoutMixerDevice::itemTexts(uint32_t controlId) {
  const Entry* e = entry(controlId);
  if (!e || e->control->type != kMixerControlMux) return std::nullopt;
  const LayoutDestination& dest = layout_.destinations[e->destination];
  std::vector<MixerItemText> texts;
  for (uint32_t s : e->control->sources) texts.push_back({sourceLineId(e->destination, s), dest.sources[s].name});
  return texts;
}

const LayoutMixerDevice::Entry* LayoutMixerDevice::entry(uint32_t controlId) const {
  return controlId < entries_.size() ? &entries_[controlId] : nullptr;
}

// A stereo fader accepts 1 or 2 channels but not 4; a three-item multiplexer accepts only one
// channel with items = 3. Both detail calls rely on this to keep their indexing and resizing in
// range.
bool LayoutMixerDevice::addressingIsValid(const Entry& e, uint32_t channels, uint32_t items) const {
  uint32_t count = controlValueCount(*e.line, *e.control);
  if (e.control->type == kMixerControlMux) return channels == 1 && items == count;
  if (items != 0) return false;
  return channels == 1 || channels == count;
}

bool LayoutMixerDevice::getDetails(uint32_t controlId, uint32_t channels, uint32_t items,
                                   std::vector<uint32_t>& values) {
  const Entry* e = entry(controlId);
  if (!e || !addressingIsValid(*e, channels, items)) return false;
  std::vector<uint32_t> stored(controlValueCount(*e->line, *e->control));
  if (!store_->read(e->control->slot, stored)) return false;
  // The store is read in full, then cut to the request. As channels is 1 or the full count, this
  // never grows the vector, and a uniform read keeps channel 0. A multiplexer is left out because
  // its channel count of 1 would cut off its items.
  if (e->control->type != kMixerControlMux) stored.resize(channels);
  values = std::move(stored);
  return true;
}

bool LayoutMixerDevice::setDetails(uint32_t controlId, uint32_t channels, uint32_t items,
                                   const std::vector<uint32_t>& values) {
  const Entry* e = entry(controlId);
  if (!e || !addressingIsValid(*e, channels, items)) return false;
  uint32_t type = e->control->type;
  uint32_t count = controlValueCount(*e->line, *e->control);
  // Must hold before the loop, which indexes values by item or channel.
  if (values.size() != (type == kMixerControlMux ? count : channels)) return false;
  std::vector<uint32_t> stored(count);
  for (uint32_t i = 0; i < count; ++i) {
    // A uniform write repeats its one value: {1} on a four-channel mute is stored as {1, 1, 1, 1}.
    uint32_t v = values[type == kMixerControlMux || channels != 1 ? i : 0];
    // Non-zero becomes 1 before the multiplexer check below counts ones, so {0, 7, 0} passes as
    // {0, 1, 0}. Faders are not reduced but capped, so 70000 is stored as 65535.
    if (type == kMixerControlMux || isBoolean(type)) v = v != 0;
    stored[i] = std::min(v, kMixerVolumeMax);
  }
  // A multiplexer selects exactly one item.
  if (type == kMixerControlMux && std::count(stored.begin(), stored.end(), 1u) != 1) return false;
  return store_->write(e->control->slot, stored);
}

std::vector<int> LayoutMixerDevice::pollDescriptors() const { return store_->pollDescriptors(); }

void LayoutMixerDevice::handleEvents() {
  MixerChanges changes = store_->takeChanges();
  if (!notify_) return;
  if (changes.lines) {
    for (uint32_t d = 0; d < layout_.destinations.size(); ++d) {
      notify_(kMixerLineChange, handle_, static_cast<intptr_t>(destinationLineId(d)));
      for (uint32_t s = 0; s < layout_.destinations[d].sources.size(); ++s)
        notify_(kMixerLineChange, handle_, static_cast<intptr_t>(sourceLineId(d, s)));
    }
  }
  for (uint32_t slot : changes.slots)
    for (uint32_t id = 0; id < entries_.size(); ++id)
      if (entries_[id].control->slot == slot) notify_(kMixerControlChange, handle_, static_cast<intptr_t>(id));
}

}  // namespace vxt::mixer
