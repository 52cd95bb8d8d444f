#include "skin/core/ScriptObjectIndex.h"

namespace vxt::skin {

namespace {

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

// The slot holding `name`, or the empty slot where it would go; the table is never more
// than half full, so the walk ends.
std::size_t ScriptObjectIndex::SlotOf(std::size_t hash, std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot].position != kEmpty && !(slots_[slot].hash == hash && nameAt_(slots_[slot].position) == name)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::optional<std::size_t> ScriptObjectIndex::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(HashOf(name), name)];
  if (slot.position == kEmpty) return std::nullopt;
  return slot.position;
}

void ScriptObjectIndex::Add(std::size_t position) {
  // Counts the new entry before it goes in: with 16 slots and 8 used, 2 * 9 > 16 doubles the
  // table.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::string_view name = nameAt_(position);
  const std::size_t hash = HashOf(name);
  slots_[SlotOf(hash, name)] = {hash, static_cast<std::uint32_t>(position)};
  ++used_;
}

void ScriptObjectIndex::Grow() {
  // Starting at 16 and doubling keeps the size a power of two, which hash & mask relies on.
  std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& entry : old) {
    if (entry.position == kEmpty) continue;
    // The names are already distinct and their hashes stored, so a free slot is enough and no name
    // is read.
    std::size_t slot = entry.hash & mask;
    while (slots_[slot].position != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

}  // namespace vxt::skin
