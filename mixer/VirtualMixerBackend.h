#pragma once
#include "mixer/MixerBackend.h"

#include <filesystem>
#include <system_error>

namespace vxt {

// The virtual console's mixer: one device with the console's layout while the
// console is plugged in, which is while <root>/mixer.state exists. Its values
// live in that file, shared by every process that opens the device (clients of
// the library, the control panel, vxt-console); a change by any of them is
// reported to all, the changer included.
class VirtualMixerBackend : public MixerBackend {
 public:
  VirtualMixerBackend(std::filesystem::path root, bool windows2000)
      : root_(std::move(root)), windows2000_(windows2000) {}

  static std::filesystem::path statePath(const std::filesystem::path& root);
  // Plugs the mixer in: creates the state file with the console's power-up
  // values, or keeps the values of an existing one that is in our format.
  static std::error_code plug(const std::filesystem::path& root);
  // Unplugs it; devices already open keep working on their mapping.
  static std::error_code unplug(const std::filesystem::path& root);

  uint32_t deviceCount() override;
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  std::filesystem::path root_;
  bool windows2000_;
};

}  // namespace vxt
