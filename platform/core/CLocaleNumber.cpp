#include "platform/core/CLocaleNumber.h"

#include <locale.h>

#include <cstdlib>

namespace vxt::platform {

namespace {

// Created once and kept for the life of the process.
locale_t cLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

double cLocaleNumber(const std::string& text) { return ::strtod_l(text.c_str(), nullptr, cLocale()); }

}  // namespace vxt::platform
