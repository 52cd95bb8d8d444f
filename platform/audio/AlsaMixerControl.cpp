#include "platform/audio/AlsaMixerControl.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

struct AlsaMixerControl::Handles {
  snd_mixer_t* mixer = nullptr;
  std::vector<snd_mixer_elem_t*> elements;  // null once removed
  UniqueFd pendingSignal;                   // eventfd, readable while changes are pending
  std::set<size_t> changed;
  bool removed = false;
  bool disconnected = false;  // the card went away
  ~Handles() {
    if (mixer) snd_mixer_close(mixer);
  }
};

namespace {

uint32_t channelCount(snd_mixer_elem_t* e, bool playback) {
  if (playback ? snd_mixer_selem_is_playback_mono(e) : snd_mixer_selem_is_capture_mono(e)) return 1;
  uint32_t n = 0;
  for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
    auto id = static_cast<snd_mixer_selem_channel_id_t>(ch);
    if (playback ? snd_mixer_selem_has_playback_channel(e, id) : snd_mixer_selem_has_capture_channel(e, id)) ++n;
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

std::string cardNameOf(snd_hctl_t* hctl) {
  snd_ctl_card_info_t* info = nullptr;
  snd_ctl_card_info_alloca(&info);
  if (snd_ctl_card_info(snd_hctl_ctl(hctl), info) < 0) return {};
  return snd_ctl_card_info_get_name(info);
}

snd_mixer_selem_channel_id_t channelId(int ch) { return static_cast<snd_mixer_selem_channel_id_t>(ch); }

}  // namespace

std::unique_ptr<AlsaMixerControl> AlsaMixerControl::open(const std::string& device) {
  snd_hctl_t* hctl = nullptr;
  if (snd_hctl_open(&hctl, device.c_str(), SND_CTL_NONBLOCK) < 0) return nullptr;
  std::string name = cardNameOf(hctl);
  auto handles = std::make_unique<Handles>();
  handles->pendingSignal = UniqueFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!handles->pendingSignal || snd_mixer_open(&handles->mixer, 0) < 0) {
    snd_hctl_close(hctl);
    return nullptr;
  }
  if (snd_mixer_attach_hctl(handles->mixer, hctl) < 0) return nullptr;  // closes hctl on failure
  if (snd_mixer_selem_register(handles->mixer, nullptr, nullptr) < 0 || snd_mixer_load(handles->mixer) < 0)
    return nullptr;
  std::unique_ptr<AlsaMixerControl> control(new AlsaMixerControl(std::move(handles)));
  control->cardName_ = std::move(name);
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(control->handles_->mixer); e; e = snd_mixer_elem_next(e)) {
    if (snd_mixer_selem_get_index(e) != 0) continue;
    snd_mixer_elem_set_callback_private(e, control.get());
    snd_mixer_elem_set_callback(e, [](snd_mixer_elem_t* elem, unsigned int mask) { return onEvent(elem, mask); });
    control->handles_->elements.push_back(e);
    control->described_.push_back(describe(e));
  }
  return control;
}

AlsaMixerControl::AlsaMixerControl(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

AlsaMixerControl::~AlsaMixerControl() = default;

int AlsaMixerControl::onEvent(void* elem, unsigned int mask) {
  auto* e = static_cast<snd_mixer_elem_t*>(elem);
  auto* self = static_cast<AlsaMixerControl*>(snd_mixer_elem_get_callback_private(e));
  Handles& h = *self->handles_;
  for (size_t i = 0; i < h.elements.size(); ++i) {
    if (h.elements[i] != e) continue;
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
      // The element is freed after this callback.
      h.elements[i] = nullptr;
      h.removed = true;
    } else if (mask & SND_CTL_EVENT_MASK_VALUE) {
      h.changed.insert(i);
    }
  }
  return 0;
}

// The simple mixer tells a process nothing of its own writes (it compares each
// event with what it last wrote), while every client of a mixer device hears of
// every change, the writer included: a write counts as a change here.
bool AlsaMixerControl::wrote(size_t element, bool ok) {
  if (!ok) return false;
  handles_->changed.insert(element);
  uint64_t one = 1;
  (void)!::write(handles_->pendingSignal.get(), &one, sizeof one);
  return true;
}

void AlsaMixerControl::refresh() const {
  Handles& h = *handles_;
  // A card the kernel takes away (an unplugged USB device) removes none of its elements,
  // as the console's plugin card does: its control device fails instead.
  if (snd_mixer_handle_events(h.mixer) == -ENODEV && !h.disconnected) {
    h.disconnected = true;
    h.removed = true;
    std::fill(h.elements.begin(), h.elements.end(), nullptr);
  }
  if (h.changed.empty() && !h.removed) return;
  uint64_t one = 1;
  (void)!::write(h.pendingSignal.get(), &one, sizeof one);
}

namespace {

snd_mixer_elem_t* at(const std::vector<snd_mixer_elem_t*>& all, size_t i) { return i < all.size() ? all[i] : nullptr; }

}  // namespace

bool AlsaMixerControl::volumeRange(size_t element, Direction d, long& min, long& max) const {
  refresh();
  snd_mixer_elem_t* e = at(handles_->elements, element);
  if (!e) return false;
  return (d == Direction::Playback ? snd_mixer_selem_get_playback_volume_range(e, &min, &max)
                                   : snd_mixer_selem_get_capture_volume_range(e, &min, &max)) >= 0;
}

bool AlsaMixerControl::volume(size_t element, Direction d, int channel, long& value) const {
  refresh();
  snd_mixer_elem_t* e = at(handles_->elements, element);
  if (!e) return false;
  return (d == Direction::Playback ? snd_mixer_selem_get_playback_volume(e, channelId(channel), &value)
                                   : snd_mixer_selem_get_capture_volume(e, channelId(channel), &value)) >= 0;
}

bool AlsaMixerControl::setVolume(size_t element, Direction d, int channel, long value) {
  snd_mixer_elem_t* e = at(handles_->elements, element);
  if (!e) return false;
  return wrote(element,
               (d == Direction::Playback ? snd_mixer_selem_set_playback_volume(e, channelId(channel), value)
                                         : snd_mixer_selem_set_capture_volume(e, channelId(channel), value)) >= 0);
}

bool AlsaMixerControl::switchValue(size_t element, Direction d, int channel, int& on) const {
  refresh();
  snd_mixer_elem_t* e = at(handles_->elements, element);
  if (!e) return false;
  return (d == Direction::Playback ? snd_mixer_selem_get_playback_switch(e, channelId(channel), &on)
                                   : snd_mixer_selem_get_capture_switch(e, channelId(channel), &on)) >= 0;
}

bool AlsaMixerControl::setSwitch(size_t element, Direction d, int channel, int on) {
  snd_mixer_elem_t* e = at(handles_->elements, element);
  if (!e) return false;
  return wrote(element,
               (d == Direction::Playback ? snd_mixer_selem_set_playback_switch(e, channelId(channel), on)
                                         : snd_mixer_selem_set_capture_switch(e, channelId(channel), on)) >= 0);
}

bool AlsaMixerControl::setCaptureSwitchAll(size_t element, int on) {
  snd_mixer_elem_t* e = at(handles_->elements, element);
  return wrote(element, e && snd_mixer_selem_set_capture_switch_all(e, on) >= 0);
}

bool AlsaMixerControl::enumItem(size_t element, unsigned& item) const {
  refresh();
  snd_mixer_elem_t* e = at(handles_->elements, element);
  return e && snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_MONO, &item) >= 0;
}

bool AlsaMixerControl::setEnumItem(size_t element, unsigned item) {
  snd_mixer_elem_t* e = at(handles_->elements, element);
  return wrote(element, e && snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_MONO, item) >= 0);
}

std::vector<int> AlsaMixerControl::pollDescriptors() const {
  int count = std::max(snd_mixer_poll_descriptors_count(handles_->mixer), 0);
  std::vector<pollfd> polled(static_cast<size_t>(count));
  int got = snd_mixer_poll_descriptors(handles_->mixer, polled.data(), static_cast<unsigned>(count));
  polled.resize(got > 0 ? static_cast<size_t>(got) : 0);
  std::vector<int> fds;
  for (const pollfd& p : polled) fds.push_back(p.fd);
  fds.push_back(handles_->pendingSignal.get());
  return fds;
}

void AlsaMixerControl::handleEvents(const std::function<void(size_t)>& changed, const std::function<void()>& removed) {
  refresh();
  Handles& h = *handles_;
  uint64_t count = 0;
  (void)!::read(h.pendingSignal.get(), &count, sizeof count);
  // Taken before the calls, which may read (and so take more changes for next time).
  std::set<size_t> elements = std::exchange(h.changed, {});
  bool gone = std::exchange(h.removed, false);
  for (size_t e : elements) changed(e);
  if (gone) removed();
}

}  // namespace vxt::platform
