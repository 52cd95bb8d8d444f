#include "LayoutBackend.h"

#include "mixer/LayoutMixerDevice.h"

#include <cstdlib>

namespace vxt::test {

TempDir::TempDir() {
  char tmpl[] = "/tmp/vxt-mixer-XXXXXX";
  const char* made = ::mkdtemp(tmpl);
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

uint32_t LayoutBackend::add(MixerLayout layout, uint32_t initial) {
  Device device;
  auto assign = [&](LayoutLine& l) {
    for (LayoutControl& c : l.controls) {
      c.slot = static_cast<uint32_t>(device.defaults.size());
      std::vector<uint32_t> values(controlValueCount(l, c), initial);
      if (c.type == kMixerControlMux) {
        std::fill(values.begin(), values.end(), 0);
        if (!values.empty()) values[0] = 1;
      }
      device.defaults.push_back(values);
    }
  };
  for (LayoutDestination& d : layout.destinations) {
    assign(d.line);
    for (LayoutLine& s : d.sources) assign(s);
  }
  device.layout = std::move(layout);
  devices_.push_back(std::move(device));
  return static_cast<uint32_t>(devices_.size() - 1);
}

std::filesystem::path LayoutBackend::statePath(uint32_t device) const {
  return dir_ / ("device" + std::to_string(device) + ".state");
}

uint32_t LayoutBackend::writeCount(uint32_t device) const {
  std::error_code ec;
  auto store = MixerStateFile::open(statePath(device), devices_.at(device).defaults, ec);
  return store ? store->writeCount() : 0;
}

std::optional<MixerCaps> LayoutBackend::caps(uint32_t device) {
  if (device >= devices_.size()) return std::nullopt;
  const MixerLayout& l = devices_[device].layout;
  return MixerCaps{l.productName, static_cast<uint32_t>(l.destinations.size())};
}

std::unique_ptr<MixerDevice> LayoutBackend::open(uint32_t device, MixerNotify notify) {
  if (device >= devices_.size()) return nullptr;
  std::error_code ec;
  auto store = MixerStateFile::open(statePath(device), devices_[device].defaults, ec);
  if (!store) return nullptr;
  return LayoutMixerDevice::create(devices_[device].layout, std::move(store), std::move(notify));
}

LayoutControl ctl(uint32_t type, std::vector<uint32_t> sources) {
  LayoutControl c;
  c.type = type;
  c.name = "control";
  c.sources = std::move(sources);
  return c;
}

LayoutLine line(std::string name, uint32_t channels, std::vector<LayoutControl> controls) {
  return {std::move(name), 0, channels, std::move(controls)};
}

MixerLayout consoleLike(std::string name, uint32_t playback, uint32_t masterChannels) {
  LayoutDestination play;
  play.line = line("Speakers", masterChannels, {ctl(kMixerControlVolume), ctl(kMixerControlMute)});
  for (uint32_t i = 0; i < playback; ++i)
    play.sources.push_back(line("Source", 2, {ctl(kMixerControlVolume), ctl(kMixerControlMute)}));
  LayoutDestination rec;
  rec.line = line("Recording", 2, {ctl(kMixerControlMux, {2, 1, 0})});
  rec.sources = {line("A", 2, {ctl(kMixerControlVolume)}),
                 line("B", 2, {ctl(kMixerControlVolume), ctl(kMixerControlOnOff)}),
                 line("C", 2, {ctl(kMixerControlVolume)})};
  return {std::move(name), {play, rec}};
}

}  // namespace vxt::test
