/*
 * Presents one ALSA card as mixer device 0. deviceCount() has to run first, because it finds the
 * card that caps() and open() need. Both map the elements of an opened control to a layout and
 * bindings; open() then gives the bindings to a value store and the layout to a LayoutMixerDevice
 * built on that store. The store turns slots into element calls and remembers the values last
 * seen, which lets it tell real changes from the events its own writes cause.
 */
#include "mixer/AlsaMixerBackend.h"

#include "mixer/AlsaElementMap.h"
#include "mixer/LayoutMixerDevice.h"
#include "platform/audio/AlsaMixerControl.h"
#include "platform/audio/SoundCards.h"
#include "platform/core/SystemLog.h"

#include <algorithm>
#include <utility>

namespace vxt::mixer {

namespace {

using platform::AlsaMixerControl;
using Direction = AlsaMixerControl::Direction;

// Adding half the range before dividing rounds to nearest: on a range of 0 to 100 a raw 50 becomes
// (50 * 65535 + 50) / 100 = 32768, which toRaw turns back into 50. The clamp keeps a raw value
// below min from wrapping to a huge unsigned number, and an empty range gives 0 instead of a
// division by zero.
uint32_t toMixer(long raw, long min, long max) {
  if (max <= min) return 0;
  raw = std::clamp(raw, min, max);
  return static_cast<uint32_t>(((raw - min) * static_cast<long long>(kMixerVolumeMax) + (max - min) / 2) / (max - min));
}

// The product is formed in long long because 65535 times the range can overflow where long has 32
// bits.
long toRaw(uint32_t value, long min, long max) {
  if (max <= min) return min;
  return min + static_cast<long>((static_cast<long long>(value) * (max - min) + kMixerVolumeMax / 2) / kMixerVolumeMax);
}

// Said once per open, so that a console whose firmware names a control otherwise
// shows why that control does nothing.
void logMissing(const AlsaCardMap& map) {
  if (map.missing.empty()) return;
  std::string list;
  for (const std::string& m : map.missing) list += (list.empty() ? "" : ", ") + m;
  platform::logWarning("console mixer: the card \"" + map.layout.productName + "\" has no element for: " + list);
}

class AlsaValueStore : public MixerValueStore {
 public:
  // valueCounts: the number of values of each slot's control; reportsWrites: whether
  // anyone takes the changes (a device opened without a callback reports none).
  AlsaValueStore(std::unique_ptr<AlsaMixerControl> control, std::vector<AlsaBinding> bindings,
                 const std::vector<uint32_t>& valueCounts, bool reportsWrites)
      : control_(std::move(control)), bindings_(std::move(bindings)), reportsWrites_(reportsWrites) {
    // Takes the card's present values as the baseline for changed(). The size given to each entry
    // here also fixes how many values later comparisons read.
    for (uint32_t slot = 0; slot < bindings_.size(); ++slot) {
      seen_.emplace_back(valueCounts[slot]);
      read(slot, seen_.back());
    }
  }

  // The caller sizes `values`, one entry per channel or multiplexer item. A false return may leave
  // earlier entries overwritten, so the contents count only on true.
  bool read(uint32_t slot, std::vector<uint32_t>& values) override {
    if (slot >= bindings_.size()) return false;
    const AlsaBinding& b = bindings_[slot];
    for (size_t i = 0; i < values.size(); ++i) {
      int ch = static_cast<int>(i);
      long raw = 0, min = 0, max = 0;
      int sw = 0;
      unsigned item = 0;
      switch (b.role) {
        case AlsaRole::PlaybackVolume:
        case AlsaRole::CaptureVolume: {
          Direction d = direction(b.role);
          if (!control_->volumeRange(b.element, d, min, max) || !control_->volume(b.element, d, ch, raw)) return false;
          values[i] = toMixer(raw, min, max);
          break;
        }
        case AlsaRole::PlaybackMute:
          if (!control_->switchValue(b.element, Direction::Playback, ch, sw)) return false;
          values[i] = sw ? 0 : 1;
          break;
        case AlsaRole::CaptureSwitch:
          if (!control_->switchValue(b.element, Direction::Capture, 0, sw)) return false;
          values[i] = sw ? 1 : 0;
          break;
        // The element's one current item becomes a flag per multiplexer item: with enumItems {2,
        // 0, 1} and current item 0 the values are {0, 1, 0}.
        case AlsaRole::SourceEnum:
          if (i >= b.enumItems.size() || !control_->enumItem(b.element, item)) return false;
          values[i] = b.enumItems[i] == item ? 1 : 0;
          break;
      }
    }
    return true;
  }

  // A mixer device tells its clients of every write, the writer included and
  // whether or not the value changed; the card's event for it is not told again.
  bool write(uint32_t slot, const std::vector<uint32_t>& values) override {
    if (!writeValues(slot, values)) return false;
    // Called to refresh seen_ with what the card reads back, so that its event for this write
    // compares equal. The requested value would not do: on a range of 0 to 100, 30000 is stored as
    // 46 and reads back as 30146.
    changed(slot);
    if (reportsWrites_) ownWrites_.push_back(slot);
    return true;
  }

  std::vector<int> pollDescriptors() const override { return control_->pollDescriptors(); }

  // One simple element carries several controls (a microphone's playback and
  // recording volumes): of its controls, those whose values differ from the last
  // seen are the ones that changed.
  MixerChanges takeChanges() override {
    MixerChanges changes;
    changes.slots = std::exchange(ownWrites_, {});
    control_->handleEvents(
        [&](size_t element) {
          for (uint32_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].element == element && changed(i)) changes.slots.push_back(i);
        },
        [&] { changes.lines = true; });
    return changes;
  }

 private:
  bool writeValues(uint32_t slot, const std::vector<uint32_t>& values) {
    if (slot >= bindings_.size()) return false;
    const AlsaBinding& b = bindings_[slot];
    long min = 0, max = 0;
    switch (b.role) {
      case AlsaRole::PlaybackVolume:
      case AlsaRole::CaptureVolume: {
        Direction d = direction(b.role);
        if (!control_->volumeRange(b.element, d, min, max)) return false;
        for (size_t i = 0; i < values.size(); ++i)
          if (!control_->setVolume(b.element, d, static_cast<int>(i), toRaw(values[i], min, max))) return false;
        return true;
      }
      case AlsaRole::PlaybackMute:
        for (size_t i = 0; i < values.size(); ++i)
          if (!control_->setSwitch(b.element, Direction::Playback, static_cast<int>(i), values[i] ? 0 : 1))
            return false;
        return true;
      case AlsaRole::CaptureSwitch:
        return !values.empty() && control_->setCaptureSwitchAll(b.element, values[0] ? 1 : 0);
      case AlsaRole::SourceEnum:
        // The first nonzero entry decides and later ones are ignored; with none set there is
        // nothing to select and the write fails.
        for (size_t i = 0; i < values.size() && i < b.enumItems.size(); ++i)
          if (values[i]) return control_->setEnumItem(b.element, b.enumItems[i]);
        return false;
    }
    return false;
  }

  // Whether the slot's values differ from those last seen (a value that cannot be
  // read counts as a change, so that the client looks for itself).
  bool changed(uint32_t slot) {
    std::vector<uint32_t> now(seen_[slot].size());
    if (!read(slot, now)) return true;
    if (now == seen_[slot]) return false;
    seen_[slot] = std::move(now);
    return true;
  }

  static Direction direction(AlsaRole role) {
    return role == AlsaRole::PlaybackVolume ? Direction::Playback : Direction::Capture;
  }

  std::unique_ptr<AlsaMixerControl> control_;
  std::vector<AlsaBinding> bindings_;
  std::vector<std::vector<uint32_t>> seen_;  // each control's values as last seen
  bool reportsWrites_;
  std::vector<uint32_t> ownWrites_;
};

}  // namespace

uint32_t AlsaMixerBackend::deviceCount() {
  // A kept control belongs to the card found earlier, and this search may settle on another.
  kept_.reset();
  card_ = platform::findSoundCardByUsbId(vendorId_, productId_);
  return card_ ? 1 : 0;
}

// Hands over the kept control, leaving kept_ empty, or else opens the card anew. card_ must hold a
// value, which both callers check first.
std::unique_ptr<platform::AlsaMixerControl> AlsaMixerBackend::control() {
  if (kept_) return std::move(kept_);
  return AlsaMixerControl::open(platform::consoleCardDevice(*card_));
}

std::optional<MixerCaps> AlsaMixerBackend::caps(uint32_t device) {
  if (device != 0 || !card_) return std::nullopt;
  // If a control is already kept, control() moves it out and this puts it back, so repeated calls
  // do not reopen the card.
  kept_ = control();
  if (!kept_) return std::nullopt;
  AlsaCardMap map = mapAlsaCard(kept_->cardName(), kept_->elements());
  return MixerCaps{map.layout.productName, static_cast<uint32_t>(map.layout.destinations.size())};
}

std::unique_ptr<MixerDevice> AlsaMixerBackend::open(uint32_t device, MixerNotify notify) {
  if (device != 0 || !card_) return nullptr;
  auto control = this->control();
  if (!control) return nullptr;
  AlsaCardMap map = mapAlsaCard(control->cardName(), control->elements());
  logMissing(map);
  // Indexed by slot, like the bindings, and filled while the layout is still here to be read: it
  // is moved away below, and a binding does not say how many channels its control has.
  std::vector<uint32_t> valueCounts(map.bindings.size());
  for (const LayoutDestination& d : map.layout.destinations) {
    for (const LayoutControl& c : d.line.controls) valueCounts[c.slot] = controlValueCount(d.line, c);
    for (const LayoutLine& l : d.sources)
      for (const LayoutControl& c : l.controls) valueCounts[c.slot] = controlValueCount(l, c);
  }
  auto store =
      std::make_unique<AlsaValueStore>(std::move(control), std::move(map.bindings), valueCounts, notify != nullptr);
  return LayoutMixerDevice::create(std::move(map.layout), std::move(store), std::move(notify));
}

}  // namespace vxt::mixer
