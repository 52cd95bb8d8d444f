#include "mixer/AlsaMixerBackend.h"

#include "mixer/AlsaElementMap.h"
#include "mixer/LayoutMixerDevice.h"

#include <alsa/asoundlib.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace vxt {

namespace {

struct MixerCloser {
  void operator()(snd_mixer_t* m) const { snd_mixer_close(m); }
};
using MixerPtr = std::unique_ptr<snd_mixer_t, MixerCloser>;

std::string cardName(int card) {
  char* name = nullptr;
  if (snd_card_get_name(card, &name) < 0 || !name) return {};
  std::string result(name);
  std::free(name);
  return result;
}

// The card's mixer with its control device non-blocking, so that reading
// events never waits.
MixerPtr openMixer(int card) {
  std::string device = "hw:" + std::to_string(card);
  snd_hctl_t* hctl = nullptr;
  if (snd_hctl_open(&hctl, device.c_str(), SND_CTL_NONBLOCK) < 0) return nullptr;
  snd_mixer_t* raw = nullptr;
  if (snd_mixer_open(&raw, 0) < 0) {
    snd_hctl_close(hctl);
    return nullptr;
  }
  MixerPtr mixer(raw);
  if (snd_mixer_attach_hctl(raw, hctl) < 0) return nullptr;  // closes hctl on failure
  if (snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || snd_mixer_load(raw) < 0) return nullptr;
  return mixer;
}

uint32_t channelCount(snd_mixer_elem_t* e, bool playback) {
  if (playback ? snd_mixer_selem_is_playback_mono(e) : snd_mixer_selem_is_capture_mono(e)) return 1;
  uint32_t n = 0;
  for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
    auto id = static_cast<snd_mixer_selem_channel_id_t>(ch);
    if (playback ? snd_mixer_selem_has_playback_channel(e, id) : snd_mixer_selem_has_capture_channel(e, id))
      ++n;
  }
  return n;
}

AlsaElement describe(snd_mixer_elem_t* e) {
  AlsaElement d;
  d.name = snd_mixer_selem_get_name(e);
  d.playbackVolume = snd_mixer_selem_has_playback_volume(e);
  d.playbackSwitch = snd_mixer_selem_has_playback_switch(e);
  d.captureVolume = snd_mixer_selem_has_capture_volume(e);
  d.captureSwitch = snd_mixer_selem_has_capture_switch(e);
  if (d.playbackVolume || d.playbackSwitch) d.playbackChannels = channelCount(e, true);
  if (d.captureVolume || d.captureSwitch) d.captureChannels = channelCount(e, false);
  if (snd_mixer_selem_is_enumerated(e)) {
    int items = snd_mixer_selem_get_enum_items(e);
    for (int i = 0; i < items; ++i) {
      char name[64] = {};
      snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof name - 1, name);
      d.items.emplace_back(name);
    }
  }
  return d;
}

// Elements of index 0, which carry the names the tables use.
void listElements(snd_mixer_t* mixer, std::vector<snd_mixer_elem_t*>& handles,
                  std::vector<AlsaElement>& elements) {
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
    if (snd_mixer_selem_get_index(e) != 0) continue;
    handles.push_back(e);
    elements.push_back(describe(e));
  }
}

uint32_t toMixer(long raw, long min, long max) {
  if (max <= min) return 0;
  raw = std::clamp(raw, min, max);
  return static_cast<uint32_t>(((raw - min) * static_cast<long long>(kMixerVolumeMax) + (max - min) / 2) /
                               (max - min));
}

long toRaw(uint32_t value, long min, long max) {
  if (max <= min) return min;
  return min + static_cast<long>((static_cast<long long>(value) * (max - min) + kMixerVolumeMax / 2) /
                                 kMixerVolumeMax);
}

snd_mixer_selem_channel_id_t channel(size_t i) { return static_cast<snd_mixer_selem_channel_id_t>(i); }

class AlsaValueStore : public MixerValueStore {
 public:
  static std::unique_ptr<AlsaValueStore> create(MixerPtr mixer, std::vector<snd_mixer_elem_t*> elements,
                                                std::vector<AlsaBinding> bindings) {
    std::unique_ptr<AlsaValueStore> store(
        new AlsaValueStore(std::move(mixer), std::move(elements), std::move(bindings)));
    for (snd_mixer_elem_t* e : store->elements_) {
      snd_mixer_elem_set_callback_private(e, store.get());
      snd_mixer_elem_set_callback(e, &AlsaValueStore::onEvent);
    }
    return store;
  }

  bool read(uint32_t slot, std::vector<uint32_t>& values) override {
    if (slot >= bindings_.size()) return false;
    const AlsaBinding& b = bindings_[slot];
    snd_mixer_elem_t* e = elements_[b.element];
    for (size_t i = 0; i < values.size(); ++i) {
      long raw = 0;
      int sw = 0;
      long min = 0, max = 0;
      switch (b.role) {
        case AlsaRole::PlaybackVolume:
          if (snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0 ||
              snd_mixer_selem_get_playback_volume(e, channel(i), &raw) < 0)
            return false;
          values[i] = toMixer(raw, min, max);
          break;
        case AlsaRole::CaptureVolume:
          if (snd_mixer_selem_get_capture_volume_range(e, &min, &max) < 0 ||
              snd_mixer_selem_get_capture_volume(e, channel(i), &raw) < 0)
            return false;
          values[i] = toMixer(raw, min, max);
          break;
        case AlsaRole::PlaybackMute:
          if (snd_mixer_selem_get_playback_switch(e, channel(i), &sw) < 0) return false;
          values[i] = sw ? 0 : 1;
          break;
        case AlsaRole::CaptureMute:
          if (snd_mixer_selem_get_capture_switch(e, channel(i), &sw) < 0) return false;
          values[i] = sw ? 0 : 1;
          break;
        case AlsaRole::CaptureSwitch:
          if (snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_MONO, &sw) < 0) return false;
          values[i] = sw ? 1 : 0;
          break;
        case AlsaRole::SourceEnum: {
          unsigned item = 0;
          if (i >= b.enumItems.size() || snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_MONO, &item) < 0)
            return false;
          values[i] = b.enumItems[i] == item ? 1 : 0;
          break;
        }
      }
    }
    return true;
  }

  bool write(uint32_t slot, const std::vector<uint32_t>& values) override {
    if (slot >= bindings_.size()) return false;
    const AlsaBinding& b = bindings_[slot];
    snd_mixer_elem_t* e = elements_[b.element];
    long min = 0, max = 0;
    switch (b.role) {
      case AlsaRole::PlaybackVolume:
        if (snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0) return false;
        for (size_t i = 0; i < values.size(); ++i)
          if (snd_mixer_selem_set_playback_volume(e, channel(i), toRaw(values[i], min, max)) < 0) return false;
        return true;
      case AlsaRole::CaptureVolume:
        if (snd_mixer_selem_get_capture_volume_range(e, &min, &max) < 0) return false;
        for (size_t i = 0; i < values.size(); ++i)
          if (snd_mixer_selem_set_capture_volume(e, channel(i), toRaw(values[i], min, max)) < 0) return false;
        return true;
      case AlsaRole::PlaybackMute:
        for (size_t i = 0; i < values.size(); ++i)
          if (snd_mixer_selem_set_playback_switch(e, channel(i), values[i] ? 0 : 1) < 0) return false;
        return true;
      case AlsaRole::CaptureMute:
        for (size_t i = 0; i < values.size(); ++i)
          if (snd_mixer_selem_set_capture_switch(e, channel(i), values[i] ? 0 : 1) < 0) return false;
        return true;
      case AlsaRole::CaptureSwitch:
        return !values.empty() && snd_mixer_selem_set_capture_switch_all(e, values[0] ? 1 : 0) >= 0;
      case AlsaRole::SourceEnum:
        for (size_t i = 0; i < values.size() && i < b.enumItems.size(); ++i)
          if (values[i]) return snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_MONO, b.enumItems[i]) >= 0;
        return false;
    }
    return false;
  }

  std::vector<pollfd> pollDescriptors() const override {
    int count = snd_mixer_poll_descriptors_count(mixer_.get());
    if (count <= 0) return {};
    std::vector<pollfd> fds(static_cast<size_t>(count));
    int got = snd_mixer_poll_descriptors(mixer_.get(), fds.data(), static_cast<unsigned>(count));
    fds.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return fds;
  }

  MixerChanges takeChanges() override {
    snd_mixer_handle_events(mixer_.get());
    return std::exchange(changes_, {});
  }

 private:
  AlsaValueStore(MixerPtr mixer, std::vector<snd_mixer_elem_t*> elements, std::vector<AlsaBinding> bindings)
      : mixer_(std::move(mixer)), elements_(std::move(elements)), bindings_(std::move(bindings)) {}

  static int onEvent(snd_mixer_elem_t* elem, unsigned int mask) {
    auto* self = static_cast<AlsaValueStore*>(snd_mixer_elem_get_callback_private(elem));
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
      self->changes_.lines = true;
      return 0;
    }
    if (!(mask & SND_CTL_EVENT_MASK_VALUE)) return 0;
    for (size_t i = 0; i < self->bindings_.size(); ++i)
      if (self->elements_[self->bindings_[i].element] == elem)
        self->changes_.slots.push_back(static_cast<uint32_t>(i));
    return 0;
  }

  MixerPtr mixer_;
  std::vector<snd_mixer_elem_t*> elements_;
  std::vector<AlsaBinding> bindings_;
  MixerChanges changes_;
};

}  // namespace

uint32_t AlsaMixerBackend::deviceCount() {
  cards_.clear();
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) cards_.push_back(card);
  return static_cast<uint32_t>(cards_.size());
}

std::optional<MixerCaps> AlsaMixerBackend::caps(uint32_t device) {
  if (device >= cards_.size()) return std::nullopt;
  MixerPtr mixer = openMixer(cards_[device]);
  if (!mixer) return std::nullopt;
  std::vector<snd_mixer_elem_t*> handles;
  std::vector<AlsaElement> elements;
  listElements(mixer.get(), handles, elements);
  AlsaCardMap map = mapAlsaCard(cardName(cards_[device]), elements);
  return MixerCaps{map.layout.productName, static_cast<uint32_t>(map.layout.destinations.size())};
}

std::unique_ptr<MixerDevice> AlsaMixerBackend::open(uint32_t device, MixerNotify notify) {
  if (device >= cards_.size()) return nullptr;
  MixerPtr mixer = openMixer(cards_[device]);
  if (!mixer) return nullptr;
  std::vector<snd_mixer_elem_t*> handles;
  std::vector<AlsaElement> elements;
  listElements(mixer.get(), handles, elements);
  AlsaCardMap map = mapAlsaCard(cardName(cards_[device]), elements);
  auto store = AlsaValueStore::create(std::move(mixer), std::move(handles), std::move(map.bindings));
  return LayoutMixerDevice::create(std::move(map.layout), std::move(store), std::move(notify));
}

}  // namespace vxt
