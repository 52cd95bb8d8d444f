/*
 * Keeps a small effect device's state in a mapped file that several processes can share. The
 * open() call maps the file and resets it when its header does not match; later calls take the
 * file's lock before they touch the State laid over the mapping. Item access finds its value
 * through itemSlot() and then asks refused(), while the gain table needs the refusal check alone.
 * Refusals are stored in the same file, so one set by one process also holds for the others.
 */
#include "virtual-console/ConsoleDsp.h"

namespace vxt::console {

// Laid directly over the file's bytes, so the order and size of the fields are the file format. A
// change to them needs a new kLayout, or open() would read old bytes as the new fields.
struct ConsoleDsp::State {
  uint32_t magic;
  uint32_t layout;
  uint32_t group16[kItemsPerGroup];
  uint32_t group24[kItemsPerGroup];
  int32_t gains[kGainCount];
  uint32_t writes;
  uint32_t refusalCount;
  struct Refusal {
    uint32_t access;
    uint32_t group;
    uint32_t item;
  } refusals[kMaxRefusals];
};

namespace {
constexpr uint32_t kMagic = 0x53445856;  // "VXDS"
constexpr uint32_t kLayout = 1;
// Items the console knows in each group; others are refused like on the device.
constexpr uint32_t kItemsGroup16 = 5;
constexpr uint32_t kItemsGroup24 = 6;
}  // namespace

std::filesystem::path ConsoleDsp::statePath(const std::filesystem::path& root) { return root / "dsp.state"; }

std::unique_ptr<ConsoleDsp> ConsoleDsp::open(const std::filesystem::path& root, std::error_code& ec) {
  auto file = platform::MappedFile::open(statePath(root), sizeof(State), ec);
  if (!file) return nullptr;
  std::unique_ptr<ConsoleDsp> dsp(new ConsoleDsp(std::move(file)));
  // The lock spans both the check and the reset, so another opener cannot meet a half-written
  // header.
  auto guard = dsp->file_->lock();
  State& s = dsp->state();
  if (s.magic != kMagic || s.layout != kLayout) {
    // A new or foreign file starts as a device fresh from the factory.
    s = State{};
    s.magic = kMagic;
    s.layout = kLayout;
  }
  return dsp;
}

ConsoleDsp::State& ConsoleDsp::state() const { return *static_cast<State*>(file_->data()); }

// Both arrays have 8 slots, but item 5 gives null in group 16 (5 known items) and a slot in group
// 24 (6 known). The pointer leads into the shared mapping, so callers hold the lock while using
// it.
uint32_t* ConsoleDsp::itemSlot(State& s, uint32_t group, uint32_t item) {
  if (group == kItemGroupA && item < kItemsGroup16) return &s.group16[item];
  if (group == kItemGroupB && item < kItemsGroup24) return &s.group24[item];
  return nullptr;
}

bool ConsoleDsp::refused(const State& s, Access access, uint32_t group, uint32_t item) const {
  // The count is read from the file, so it is capped to keep the loop inside the array.
  uint32_t count = s.refusalCount < kMaxRefusals ? s.refusalCount : kMaxRefusals;
  for (uint32_t i = 0; i < count; ++i) {
    const auto& r = s.refusals[i];
    if (r.access == static_cast<uint32_t>(access) && r.group == group && (r.item == kAllItems || r.item == item))
      return true;
  }
  return false;
}

bool ConsoleDsp::writeItem(uint32_t group, uint32_t item, uint32_t value) {
  auto guard = file_->lock();
  State& s = state();
  uint32_t* slot = itemSlot(s, group, item);
  if (!slot || refused(s, Access::Write, group, item)) return false;
  *slot = value;
  ++s.writes;
  return true;
}

bool ConsoleDsp::readItem(uint32_t group, uint32_t item, uint32_t& value) const {
  auto guard = file_->lock();
  State& s = state();
  uint32_t* slot = itemSlot(s, group, item);
  if (!slot || refused(s, Access::Read, group, item)) return false;
  value = *slot;
  return true;
}

bool ConsoleDsp::writeGains(const std::array<int32_t, kGainCount>& gains) {
  auto guard = file_->lock();
  State& s = state();
  // The table is checked as item 0 of its group: a refusal for item 0 or kAllItems blocks all ten
  // gains, one for item 4 blocks nothing.
  if (refused(s, Access::Write, kGainGroup, 0)) return false;
  for (uint32_t i = 0; i < kGainCount; ++i) s.gains[i] = gains[i];
  ++s.writes;
  return true;
}

bool ConsoleDsp::readGains(std::array<int32_t, kGainCount>& gains) const {
  auto guard = file_->lock();
  State& s = state();
  if (refused(s, Access::Read, kGainGroup, 0)) return false;
  for (uint32_t i = 0; i < kGainCount; ++i) gains[i] = s.gains[i];
  return true;
}

bool ConsoleDsp::refuse(Access access, uint32_t group, uint32_t item) {
  auto guard = file_->lock();
  State& s = state();
  // A repeated refusal takes another slot; once 8 are stored, further ones return false until
  // clearRefusals().
  if (s.refusalCount >= kMaxRefusals) return false;
  s.refusals[s.refusalCount++] = {static_cast<uint32_t>(access), group, item};
  return true;
}

void ConsoleDsp::clearRefusals() {
  auto guard = file_->lock();
  state().refusalCount = 0;
}

ConsoleDsp::Snapshot ConsoleDsp::snapshot() const {
  auto guard = file_->lock();
  const State& s = state();
  Snapshot snap;
  for (uint32_t i = 0; i < kItemsPerGroup; ++i) {
    snap.group16[i] = s.group16[i];
    snap.group24[i] = s.group24[i];
  }
  for (uint32_t i = 0; i < kGainCount; ++i) snap.gains[i] = s.gains[i];
  snap.writes = s.writes;
  return snap;
}

}  // namespace vxt::console
