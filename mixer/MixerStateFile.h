#pragma once
#include "mixer/MixerValueStore.h"
#include "platform/MappedFile.h"
#include "platform/UniqueFd.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace vxt {

// Control values kept in a small file that every process maps, so that one
// device's state is shared by all of them. Every write bumps the slot's serial
// and touches the file through its descriptor; each open store watches the file
// with inotify and turns serial differences into changes, one per write.
class MixerStateFile : public MixerValueStore {
 public:
  // Default values of each slot, used when the file is new or not in our format.
  using Defaults = std::vector<std::vector<uint32_t>>;

  // Creates the file if needed; a file not in the format for this many slots is
  // reset to the defaults, which every open store then sees as a line change.
  static std::unique_ptr<MixerStateFile> open(const std::filesystem::path& path,
                                              const Defaults& defaults, std::error_code& ec);
  // Opens only a file that exists.
  static std::unique_ptr<MixerStateFile> openExisting(const std::filesystem::path& path,
                                                      const Defaults& defaults, std::error_code& ec);

  bool read(uint32_t slot, std::vector<uint32_t>& values) override;
  bool write(uint32_t slot, const std::vector<uint32_t>& values) override;
  std::vector<pollfd> pollDescriptors() const override;
  MixerChanges takeChanges() override;

  // Writes through this file so far, by any process (tests observe "nothing written").
  uint32_t writeCount() const;

 private:
  struct Header;
  struct Slot;
  MixerStateFile(std::unique_ptr<platform::MappedFile> file, platform::UniqueFd watch,
                 uint32_t slots);
  Header& header() const;
  Slot& slot(uint32_t index) const;
  void touch(uint32_t offset);
  void remember();

  std::unique_ptr<platform::MappedFile> file_;
  platform::UniqueFd watch_;
  uint32_t slots_;
  uint32_t generation_ = 0;
  std::vector<uint32_t> serials_;
};

}  // namespace vxt
