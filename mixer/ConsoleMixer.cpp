/*
 * Finds a mixer device by name and source counts, opens it, and turns calls about master, playback
 * and recording controls into reads and writes of control details. The Get and Set calls go
 * through lineControl(), which locates the line and control and hands over to a helper for that
 * kind of control. One recursive mutex guards the device, the callback and the queue of messages.
 * Change messages are queued while the device handles its events and reach the client's callback
 * only from HandleEvents(), after the lock is released.
 */
#include "mixer/ConsoleMixer.h"

#include <algorithm>

namespace vxt::mixer {

namespace {

constexpr const char* kFallbackName = "USB Audio";
constexpr uint32_t kPlayback = 0;
constexpr uint32_t kRecording = 1;
constexpr uint32_t kRecordSwitchSource = 1;
constexpr uint32_t kFourChannels = 4;
constexpr uint32_t kSelectionItems = 3;

bool countMatches(int32_t wanted, uint32_t actual) { return wanted == -1 || static_cast<uint32_t>(wanted) == actual; }

uint32_t flag(uint32_t value) { return value != 0 ? 1 : 0; }

// Details read into a buffer that always holds the four channels the
// operations name, zero where the line has fewer.
std::vector<uint32_t> padded(std::vector<uint32_t> values) {
  if (values.size() < kFourChannels) values.resize(kFourChannels, 0);
  return values;
}

}  // namespace

ConsoleMixer::ConsoleMixer(std::unique_ptr<MixerBackend> backend, Client client)
    : backend_(std::move(backend)), client_(client) {}

// Members are destroyed in reverse order of declaration, so pending_ would go before device_,
// whose callback appends to it. Closing here ends the device while the queue still exists.
ConsoleMixer::~ConsoleMixer() { Close(); }

// With both counts -1 the name alone decides and `probed` stays empty. Otherwise a candidate is
// opened without notifications to count its sources, and one that does not match is closed at the
// end of its loop pass.
std::optional<uint32_t> ConsoleMixer::find(const std::string& name, int32_t playbackConnections,
                                           int32_t recordingConnections, std::unique_ptr<MixerDevice>& probed) {
  uint32_t count = backend_->deviceCount();
  for (uint32_t d = 0; d < count; ++d) {
    std::optional<MixerCaps> caps = backend_->caps(d);
    if (!caps || caps->productName != name) continue;
    if (playbackConnections == -1 && recordingConnections == -1) return d;
    if (caps->destinations < 2) return std::nullopt;
    std::unique_ptr<MixerDevice> probe = backend_->open(d, {});
    if (!probe) continue;
    std::optional<MixerLineInfo> playback = probe->destinationLine(kPlayback);
    std::optional<MixerLineInfo> recording = probe->destinationLine(kRecording);
    if (playback && recording && countMatches(playbackConnections, playback->connections) &&
        countMatches(recordingConnections, recording->connections)) {
      probed = std::move(probe);
      return d;
    }
  }
  return std::nullopt;
}

bool ConsoleMixer::Open(MixerNotify notify, const std::string& deviceName, int32_t playbackConnections,
                        int32_t recordingConnections) {
  std::lock_guard lock(mutex_);
  // Close() locks the mutex a second time, which works only because it is recursive.
  Close();
  std::unique_ptr<MixerDevice> probed;
  std::optional<uint32_t> device = find(deviceName, playbackConnections, recordingConnections, probed);
  if (!device) device = find(kFallbackName, playbackConnections, recordingConnections, probed);
  if (!device) return false;
  notify_ = std::move(notify);
  if (!notify_ && probed) {
    // Opened as this open would open it, without notifications: each open reads the whole card.
    device_ = std::move(probed);
    return true;
  }
  // A probe has no callback and cannot serve a client that wants messages, so it is closed before
  // the same device is opened again.
  probed.reset();
  // The device's callback only stores messages in pending_. Without a client callback the device
  // gets an empty one, and nothing is queued that nobody would take.
  MixerNotify queue;
  if (notify_)
    queue = [this](uint32_t msg, uintptr_t wParam, intptr_t lParam) { pending_.push_back({msg, wParam, lParam}); };
  device_ = backend_->open(*device, std::move(queue));
  return device_ != nullptr;
}

void ConsoleMixer::Close() {
  std::lock_guard lock(mutex_);
  // The device goes before the queue is cleared, because its callback appends to it.
  device_.reset();
  notify_ = nullptr;
  pending_.clear();
}

bool ConsoleMixer::IsOpen() const {
  std::lock_guard lock(mutex_);
  return device_ != nullptr;
}

std::vector<int> ConsoleMixer::PollDescriptors() const {
  std::lock_guard lock(mutex_);
  return device_ ? device_->pollDescriptors() : std::vector<int>{};
}

void ConsoleMixer::HandleEvents() {
  std::vector<Message> messages;
  MixerNotify notify;
  {
    std::lock_guard lock(mutex_);
    if (!device_) return;
    device_->handleEvents();
    // The messages and a copy of the callback are taken out under the lock, since a callback may
    // call Close(), which clears both members. Messages already taken are still delivered after
    // that.
    messages.swap(pending_);
    notify = notify_;
  }
  for (const Message& m : messages) notify(m.msg, m.wParam, m.lParam);
}

uint32_t ConsoleMixer::controlType(Kind kind) {
  switch (kind) {
    case Kind::Volume:
      return kMixerControlVolume;
    case Kind::Mute:
      return kMixerControlMute;
    case Kind::Switch:
      return kMixerControlOnOff;
    case Kind::Selection:
      return kMixerControlMux;
  }
  return 0;
}

// Picks the first control of the wanted type among the line's first `examined` controls. With a
// limit of 2, as for the device API's master mute, a mute in third place is not found and the call
// fails.
bool ConsoleMixer::lineControl(Kind kind, LineAddress address, bool write, uint32_t* ch0, uint32_t* ch1, uint32_t* ch2,
                               uint32_t* ch3, size_t examined) {
  std::lock_guard lock(mutex_);
  if (!device_ || !ch0) return false;
  // The pointers needed depend on the call: a source's mute or switch and the selection need only
  // ch0, a source's volume and the master mute also ch1, and the master volume all four.
  if ((kind == Kind::Volume || address.isDestination) && kind != Kind::Selection && !ch1) return false;
  if (kind == Kind::Volume && address.isDestination && (!ch2 || !ch3)) return false;

  std::optional<MixerLineInfo> line = address.isDestination ? device_->destinationLine(address.destination)
                                                            : device_->sourceLine(address.destination, address.source);
  if (!line) return false;
  std::optional<std::vector<MixerControlInfo>> controls = device_->lineControls(line->lineId);
  if (!controls) return false;
  size_t scanned = std::min(controls->size(), examined);
  auto it = std::find_if(controls->begin(), controls->begin() + static_cast<ptrdiff_t>(scanned),
                         [&](const MixerControlInfo& c) { return c.type == controlType(kind); });
  if (it == controls->begin() + static_cast<ptrdiff_t>(scanned)) return false;

  uint32_t* ch[4] = {ch0, ch1, ch2, ch3};
  switch (kind) {
    case Kind::Volume:
      return volume(*line, *it, address.isDestination, write, ch);
    case Kind::Mute:
      return mute(*line, *it, write, ch);
    case Kind::Switch:
      return onOff(*it, write, ch0);
    case Kind::Selection:
      return selection(*it, write, ch0);
  }
  return false;
}

bool ConsoleMixer::volume(const MixerLineInfo& line, const MixerControlInfo& c, bool isDestination, bool write,
                          uint32_t* ch[4]) {
  std::vector<uint32_t> values;
  // Read before a write as well, because setDetails takes all the line's channels at once. A
  // source call names two channels, so on a four-channel line channels 2 and 3 are sent back as
  // read.
  bool read = device_->getDetails(c.controlId, line.channels, 0, values);
  if (!write) {
    if (!read) return false;
    values.resize(line.channels);
    // The padding makes sure both entries copied below exist: a one-channel line reads 0 for its
    // second channel.
    values = padded(std::move(values));
    *ch[0] = values[0];
    *ch[1] = values[1];
    if (line.channels == kFourChannels) {
      *ch[2] = values[2];
      *ch[3] = values[3];
    }
    return true;
  }
  // Channels the call does not name keep their values.
  values.resize(line.channels, 0);
  uint32_t named = isDestination ? kFourChannels : 2;
  for (uint32_t i = 0; i < std::min(named, line.channels); ++i) values[i] = *ch[i];
  return device_->setDetails(c.controlId, line.channels, 0, values);
}

// A four-channel line has one flag per pair of channels. Values {0, 1, 0, 0} read as 1 for the
// first pair and 0 for the second, and writing 1 and 0 sends {1, 1, 0, 0}. On a line with fewer
// channels ch[1] is not used.
bool ConsoleMixer::mute(const MixerLineInfo& line, const MixerControlInfo& c, bool write, uint32_t* ch[4]) {
  uint32_t channels = line.channels;
  std::vector<uint32_t> values;
  bool read = device_->getDetails(c.controlId, channels, 0, values);
  if (!write) {
    if (!read || values.empty()) return false;
    values = padded(std::move(values));
    *ch[0] = values[0] | values[1];
    if (line.channels == kFourChannels && ch[1]) *ch[1] = values[2] | values[3];
    return true;
  }
  values.resize(channels, 0);
  for (uint32_t i = 0; i < std::min(2u, channels); ++i) values[i] = *ch[0];
  // A source's mute passes no ch[1], so the second pair of a four-channel line keeps the values
  // read above.
  if (channels == kFourChannels && ch[1]) values[2] = values[3] = *ch[1];
  return device_->setDetails(c.controlId, channels, 0, values);
}

bool ConsoleMixer::onOff(const MixerControlInfo& c, bool write, uint32_t* ch0) {
  if (!write) {
    std::vector<uint32_t> values;
    *ch0 = device_->getDetails(c.controlId, 1, 0, values) && !values.empty() && values[0] != 0 ? 1 : 0;
    return true;
  }
  device_->setDetails(c.controlId, 1, 0, {flag(*ch0)});
  return true;
}

bool ConsoleMixer::selection(const MixerControlInfo& c, bool write, uint32_t* ch0) {
  if (!write) {
    std::vector<uint32_t> values;
    if (!device_->getDetails(c.controlId, 1, c.items, values)) return false;
    // The lowest set item wins. The cap keeps the result within 0 to 2, which
    // GetRecordingSelection() relies on when it subtracts it from 2.
    uint32_t used = std::min<uint32_t>(kSelectionItems, static_cast<uint32_t>(values.size()));
    for (uint32_t i = 0; i < used; ++i) {
      if (values[i] != 0) {
        *ch0 = i;
        return true;
      }
    }
    return false;
  }
  if (*ch0 >= kSelectionItems || *ch0 >= c.items) return false;
  // The item list is sent whole, so choosing one item clears the others: item 1 of 3 is written as
  // {0, 1, 0}.
  std::vector<uint32_t> values(c.items, 0);
  values[*ch0] = 1;
  device_->setDetails(c.controlId, 1, c.items, values);
  return true;
}

bool ConsoleMixer::GetMasterVolume(uint32_t& ch0, uint32_t& ch1, uint32_t& ch2, uint32_t& ch3) {
  return lineControl(Kind::Volume, {kPlayback, true, 0}, false, &ch0, &ch1, &ch2, &ch3);
}

// On a write lineControl() only reads through its pointers, so the addresses of these by-value
// parameters will do.
bool ConsoleMixer::SetMasterVolume(uint32_t ch0, uint32_t ch1, uint32_t ch2, uint32_t ch3) {
  return lineControl(Kind::Volume, {kPlayback, true, 0}, true, &ch0, &ch1, &ch2, &ch3);
}

bool ConsoleMixer::GetMasterMute(uint32_t& left, uint32_t& right) {
  if (!lineControl(Kind::Mute, {kPlayback, true, 0}, false, &left, &right, nullptr, nullptr, masterMuteControls()))
    return false;
  left = flag(left);
  right = flag(right);
  return true;
}

bool ConsoleMixer::SetMasterMute(uint32_t left, uint32_t right) {
  return lineControl(Kind::Mute, {kPlayback, true, 0}, true, &left, &right, nullptr, nullptr, masterMuteControls());
}

bool ConsoleMixer::GetPlaybackVolume(uint32_t source, uint32_t& left, uint32_t& right) {
  return lineControl(Kind::Volume, {kPlayback, false, source}, false, &left, &right, nullptr, nullptr);
}

bool ConsoleMixer::SetPlaybackVolume(uint32_t source, uint32_t left, uint32_t right) {
  return lineControl(Kind::Volume, {kPlayback, false, source}, true, &left, &right, nullptr, nullptr);
}

// One flag stands for the source's first two channels and reads 1 when either of them is muted.
bool ConsoleMixer::GetPlaybackMute(uint32_t source, uint32_t& on) {
  if (!lineControl(Kind::Mute, {kPlayback, false, source}, false, &on, nullptr, nullptr, nullptr)) return false;
  on = flag(on);
  return true;
}

bool ConsoleMixer::SetPlaybackMute(uint32_t source, uint32_t on) {
  return lineControl(Kind::Mute, {kPlayback, false, source}, true, &on, nullptr, nullptr, nullptr);
}

bool ConsoleMixer::GetRecordingVolume(uint32_t source, uint32_t& left, uint32_t& right) {
  return lineControl(Kind::Volume, {kRecording, false, source}, false, &left, &right, nullptr, nullptr);
}

bool ConsoleMixer::SetRecordingVolume(uint32_t source, uint32_t left, uint32_t right) {
  return lineControl(Kind::Volume, {kRecording, false, source}, true, &left, &right, nullptr, nullptr);
}

// The multiplexer's items run in the reverse of the sources (the card map binds them so);
// the selection is always the source index.
bool ConsoleMixer::GetRecordingSelection(uint32_t& index) {
  uint32_t item = 0;
  if (!lineControl(Kind::Selection, {kRecording, true, 0}, false, &item, nullptr, nullptr, nullptr)) return false;
  index = 2 - item;
  return true;
}

bool ConsoleMixer::SetRecordingSelection(uint32_t index) {
  // An index above 2 wraps in the unsigned subtraction: 3 becomes 4294967295, which selection()
  // rejects as out of range.
  uint32_t item = 2 - index;
  return lineControl(Kind::Selection, {kRecording, true, 0}, true, &item, nullptr, nullptr, nullptr);
}

bool ConsoleMixer::GetRecordingSwitch(uint32_t& on) {
  // Cleared first, so that the caller finds 0 even when the line or its switch is not found.
  on = 0;
  return lineControl(Kind::Switch, {kRecording, false, kRecordSwitchSource}, false, &on, nullptr, nullptr, nullptr);
}

bool ConsoleMixer::SetRecordingSwitch(uint32_t on) {
  return lineControl(Kind::Switch, {kRecording, false, kRecordSwitchSource}, true, &on, nullptr, nullptr, nullptr);
}

bool ConsoleMixer::SelectRecordingItem(uint32_t item) {
  std::lock_guard lock(mutex_);
  if (!device_ || item >= kSelectionItems) return false;
  std::optional<MixerLineInfo> line = device_->destinationLine(kRecording);
  if (!line) return false;
  std::optional<std::vector<MixerControlInfo>> controls = device_->lineControls(line->lineId);
  if (!controls) return false;
  // The item is used without the reversal that SetRecordingSelection() applies: on a multiplexer
  // of three items, item 0 is written as {1, 0, 0}, which is what index 2 gives there.
  for (size_t i = 0; i < std::min<size_t>(controls->size(), 2); ++i) {
    const MixerControlInfo& c = (*controls)[i];
    if (c.type != kMixerControlMux || item >= c.items) continue;
    std::vector<uint32_t> values(c.items, 0);
    values[item] = 1;
    device_->setDetails(c.controlId, 1, c.items, values);
  }
  return true;
}

}  // namespace vxt::mixer
