#pragma once
#include "mixer/MixerBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vxt::mixer {

// The console's mixer device as both the device API and the control panel use
// it: destination 0 is playback (its own controls are the master controls),
// destination 1 recording. Every Get/Set returns true on success and false on
// failure, and a failure changes nothing.
class ConsoleMixer {
 public:
  // The device API looks at fewer controls of the master line than the control panel.
  enum class Client { ControlPanel, DeviceApi };

  ConsoleMixer(std::unique_ptr<MixerBackend> backend, Client client);
  ~ConsoleMixer();
  ConsoleMixer(const ConsoleMixer&) = delete;
  ConsoleMixer& operator=(const ConsoleMixer&) = delete;

  // Opens the device named deviceName, else one named "USB Audio", whose
  // playback and recording destinations have the given numbers of sources (-1:
  // any). notify (may be empty) receives the device's line and control change
  // messages from HandleEvents(), on its thread. An open device is closed first.
  bool Open(MixerNotify notify, const std::string& deviceName, int32_t playbackConnections,
            int32_t recordingConnections);
  void Close();
  bool IsOpen() const;

  bool GetMasterVolume(uint32_t& ch0, uint32_t& ch1, uint32_t& ch2, uint32_t& ch3);
  bool SetMasterVolume(uint32_t ch0, uint32_t ch1, uint32_t ch2, uint32_t ch3);
  // right is written only on a four-channel line.
  bool GetMasterMute(uint32_t& left, uint32_t& right);
  bool SetMasterMute(uint32_t left, uint32_t right);
  bool GetPlaybackVolume(uint32_t source, uint32_t& left, uint32_t& right);
  bool SetPlaybackVolume(uint32_t source, uint32_t left, uint32_t right);
  bool GetPlaybackMute(uint32_t source, uint32_t& on);
  bool SetPlaybackMute(uint32_t source, uint32_t on);
  bool GetRecordingVolume(uint32_t source, uint32_t& left, uint32_t& right);
  bool SetRecordingVolume(uint32_t source, uint32_t left, uint32_t right);
  // The selected recording source, 0 to 2.
  bool GetRecordingSelection(uint32_t& index);
  bool SetRecordingSelection(uint32_t index);
  bool GetRecordingSwitch(uint32_t& on);
  bool SetRecordingSwitch(uint32_t on);
  // Selects multiplexer item 0 to 2 as the device numbers it.
  bool SelectRecordingItem(uint32_t item);

  // For the owner's event loop: empty while closed.
  std::vector<int> PollDescriptors() const;
  void HandleEvents();

 private:
  enum class Kind { Volume, Mute, Switch, Selection };
  struct LineAddress {
    uint32_t destination;
    bool isDestination;
    uint32_t source;
  };

  static uint32_t controlType(Kind kind);
  // The device that matches; `probed` takes the device opened to count its connections,
  // if one was.
  std::optional<uint32_t> find(const std::string& name, int32_t playbackConnections, int32_t recordingConnections,
                               std::unique_ptr<MixerDevice>& probed);
  bool lineControl(Kind kind, LineAddress line, bool write, uint32_t* ch0, uint32_t* ch1, uint32_t* ch2, uint32_t* ch3,
                   size_t examined = 3);
  bool volume(const MixerLineInfo& line, const MixerControlInfo& c, bool isDestination, bool write, uint32_t* ch[4]);
  bool mute(const MixerLineInfo& line, const MixerControlInfo& c, bool write, uint32_t* ch[4]);
  bool onOff(const MixerControlInfo& c, bool write, uint32_t* ch0);
  bool selection(const MixerControlInfo& c, bool write, uint32_t* ch0);
  size_t masterMuteControls() const { return client_ == Client::DeviceApi ? 2 : 3; }

  std::unique_ptr<MixerBackend> backend_;
  const Client client_;
  mutable std::recursive_mutex mutex_;
  std::unique_ptr<MixerDevice> device_;
  MixerNotify notify_;
  // Messages the device reported, delivered once the lock is released, so that
  // a callback may use (or close) the mixer.
  struct Message {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<Message> pending_;
};

}  // namespace vxt::mixer
