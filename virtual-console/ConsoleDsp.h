#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/files/MappedFile.h"

namespace vxt::console {

// The console's effect processor as the virtual console plays it: the item
// groups 16 and 24 and the channel gain table (group 3). Its state is a file in
// the console root, so every process that loads the driver module, and
// vxt-console itself, see one device, and the settings survive restarts as the
// hardware keeps them while powered.
class ConsoleDsp {
 public:
  static constexpr uint32_t kGainGroup = 3;
  static constexpr uint32_t kGainCount = 10;
  static constexpr uint32_t kItemGroupA = 16;
  static constexpr uint32_t kItemGroupB = 24;
  static constexpr uint32_t kItemsPerGroup = 8;
  static constexpr uint32_t kMaxRefusals = 8;
  static constexpr uint32_t kAllItems = 0xFFFFFFFFu;

  enum class Access : uint32_t { Write = 1, Read = 2 };

  struct Snapshot {
    std::array<uint32_t, kItemsPerGroup> group16{};
    std::array<uint32_t, kItemsPerGroup> group24{};
    std::array<int32_t, kGainCount> gains{};
    uint32_t writes = 0;
  };

  static std::unique_ptr<ConsoleDsp> open(const std::filesystem::path& root, std::error_code& ec);

  static std::filesystem::path statePath(const std::filesystem::path& root);

  bool writeItem(uint32_t group, uint32_t item, uint32_t value);
  bool readItem(uint32_t group, uint32_t item, uint32_t& value) const;
  bool writeGains(const std::array<int32_t, kGainCount>& gains);
  bool readGains(std::array<int32_t, kGainCount>& gains) const;

  // Makes the device refuse an access (item kAllItems: the whole group), so the
  // failure paths of its users can be tried; clearRefusals() undoes all.
  bool refuse(Access access, uint32_t group, uint32_t item);
  void clearRefusals();

  Snapshot snapshot() const;

 private:
  struct State;
  explicit ConsoleDsp(std::unique_ptr<platform::MappedFile> file) : file_(std::move(file)) {}
  State& state() const;
  bool refused(const State& s, Access access, uint32_t group, uint32_t item) const;
  static uint32_t* itemSlot(State& s, uint32_t group, uint32_t item);

  std::unique_ptr<platform::MappedFile> file_;
};

}  // namespace vxt::console
