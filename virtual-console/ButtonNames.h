#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vxt::console {

using Report = std::array<uint8_t, 4>;

// One button of the console, as vxt-console names it, with the input reports a
// press sends: the press itself and, for the hold buttons, the release.
struct Button {
  const char* name;
  int action;
  Report press;
  std::optional<Report> release;
};

std::span<const Button> allButtons();

// By name (without case) or by action number (its first form).
const Button* findButton(std::string_view nameOrAction);

std::string reportText(std::span<const uint8_t> report);

}  // namespace vxt::console
