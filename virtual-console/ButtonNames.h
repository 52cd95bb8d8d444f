#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "api/ButtonTable.h"

namespace vxt::console {

// The console's buttons as vxt-console names them: the device API's button table.
using Button = api::ButtonReport;

std::span<const Button> allButtons();

// By name (without case) or by action number (its first form).
const Button* findButton(std::string_view nameOrAction);

std::string reportText(std::span<const uint8_t> report);

}  // namespace vxt::console
