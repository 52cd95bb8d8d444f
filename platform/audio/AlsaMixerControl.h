#pragma once
#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxt::platform {

// What a mixer mapping needs to know of one ALSA simple mixer element.
struct AlsaElement {
  std::string name;
  uint32_t playbackChannels = 0;  // of its playback volume or switch; 1 = mono
  uint32_t captureChannels = 0;
  bool playbackVolume = false;
  bool playbackSwitch = false;
  bool captureVolume = false;
  bool captureSwitch = false;
  std::vector<std::string> items;  // an enumerated element's items
};

// A card's simple mixer elements of index 0 (those carry the names a mapping
// uses), on a control device opened non-blocking so that reading events never
// waits. Elements are addressed by their index in elements(); every access to an
// element that went away fails.
//
// The simple mixer answers reads from values it updates only as it handles the
// card's events, so every read handles what has arrived first: a value another
// program set is seen as soon as its event is here, whether or not the owner's
// loop has looked yet. The changes so taken are kept for handleEvents, and an
// eventfd among the poll descriptors wakes the loop for them.
class AlsaMixerControl {
 public:
  static std::unique_ptr<AlsaMixerControl> open(const std::string& device);
  ~AlsaMixerControl();
  AlsaMixerControl(const AlsaMixerControl&) = delete;
  AlsaMixerControl& operator=(const AlsaMixerControl&) = delete;

  // The card's name (for a USB device, its product string).
  const std::string& cardName() const { return cardName_; }
  const std::vector<AlsaElement>& elements() const { return described_; }

  enum class Direction { Playback, Capture };
  bool volumeRange(size_t element, Direction d, long& min, long& max) const;
  bool volume(size_t element, Direction d, int channel, long& value) const;
  bool setVolume(size_t element, Direction d, int channel, long value);
  bool switchValue(size_t element, Direction d, int channel, int& on) const;
  bool setSwitch(size_t element, Direction d, int channel, int on);
  bool setCaptureSwitchAll(size_t element, int on);
  bool enumItem(size_t element, unsigned& item) const;
  bool setEnumItem(size_t element, unsigned item);

  std::vector<pollfd> pollDescriptors() const;
  // Handles what the descriptors have: `changed` for each element whose value
  // may have changed (whoever changed it, this process included), `removed` once elements went away (the card
  // was unplugged).
  void handleEvents(const std::function<void(size_t)>& changed, const std::function<void()>& removed);

 private:
  struct Handles;
  explicit AlsaMixerControl(std::unique_ptr<Handles> handles);
  static int onEvent(void* elem, unsigned int mask);
  // Takes the card's events that have arrived into the pending changes.
  void refresh() const;
  bool wrote(size_t element, bool ok);

  std::unique_ptr<Handles> handles_;
  std::string cardName_;
  std::vector<AlsaElement> described_;
};

}  // namespace vxt::platform
