#pragma once
#include "mixer/MixerBackend.h"
#include "mixer/MixerLayout.h"
#include "mixer/MixerStateFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vxt::test {

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Mixer devices of any layout, served by the real device and state-file code
// with their values in files of a folder: the odd devices (wrong names, missing
// destinations, controls out of place) that no console has.
class LayoutBackend : public MixerBackend {
 public:
  explicit LayoutBackend(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // Adds a device; its control slots are numbered in layout order and each
  // control starts with `initial` in every value (a multiplexer: item 0 set).
  uint32_t add(MixerLayout layout, uint32_t initial = 0);
  std::filesystem::path statePath(uint32_t device) const;
  // Writes made to the device's controls so far.
  uint32_t writeCount(uint32_t device) const;

  uint32_t deviceCount() override { return static_cast<uint32_t>(devices_.size()); }
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  struct Device {
    MixerLayout layout;
    MixerStateFile::Defaults defaults;
  };
  std::filesystem::path dir_;
  std::vector<Device> devices_;
};

// Layout building.
LayoutControl ctl(uint32_t type, std::vector<uint32_t> sources = {});
LayoutLine line(std::string name, uint32_t channels, std::vector<LayoutControl> controls);
// A device with a playback destination (master volume and mute, `playback`
// sources with volume and mute) and a recording one (a three-item multiplexer,
// three sources with a volume, the second also with an on/off switch).
MixerLayout consoleLike(std::string name, uint32_t playback = 5, uint32_t masterChannels = 2);

}  // namespace vxt::test
