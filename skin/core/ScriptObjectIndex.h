#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxt::skin {

// Finds a name among the names of a growing list by its position in the list. An open
// table of (hash, position) pairs: a look-up touches one or two slots and the name
// compared, where std::unordered_map follows a node per entry; with half a million script
// objects it is three times faster (bench/skin_script_bench).
class ScriptObjectIndex {
 public:
  using NameAt = std::function<std::string_view(std::size_t position)>;

  // `nameAt` gives the name at a position of the list.
  explicit ScriptObjectIndex(NameAt nameAt) : nameAt_(std::move(nameAt)) {}

  std::optional<std::size_t> Find(std::string_view name) const;
  // The name at `position` is new to the index.
  void Add(std::size_t position);

 private:
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t position = kEmpty;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t SlotOf(std::size_t hash, std::string_view name) const;
  void Grow();

  NameAt nameAt_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace vxt::skin
