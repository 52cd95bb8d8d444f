/*
 * Takes script text apart: fields are cut out by separator, then read as numbers, colours or
 * keywords. Nothing here reports an error; a missing field or text without digits comes back as
 * empty text or 0, so a caller that must tell these from real values has to look at the text
 * itself. Letter case is folded by UpperAscii alone, which keeps comparisons, upper-casing and
 * digit parsing in step.
 */
#include "skin/core/ScriptValues.h"

#include <algorithm>

#include "platform/core/CLocaleNumber.h"

namespace vxt::skin {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// In "a=b=c" split at "=", index 1 runs from offset 2 to 3 and gives "b"; index 2 finds no further
// separator and gives "c".
std::string GetField(std::string_view text, char separator, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t next = text.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const std::size_t end = text.find(separator, start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::size_t CountChar(std::string_view text, char character) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), character));
}

double GetFieldNumber(std::string_view text, char separator, std::size_t index) {
  return platform::cLocaleNumber(GetField(text, separator, index));
}

void RemoveSpaces(std::string& text) { std::erase(text, ' '); }

std::uint32_t ParseDigits(std::string_view text, unsigned radix) {
  static constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (radix < 2 || radix > kDigits.size()) return 0;
  const std::string_view valid = kDigits.substr(0, radix);
  std::uint32_t value = 0;
  for (char c : text) {
    // Skipping also drops signs: "-12" in radix 10 gives 12.
    const std::size_t digit = valid.find(UpperAscii(c));
    if (digit != std::string_view::npos) value = value * radix + static_cast<std::uint32_t>(digit);
  }
  return value;
}

COLORREF ParseColor(std::string_view text) {
  const std::uint32_t v = ParseDigits(text, 16);
  // 0x112233 becomes 0x330000 + 0x2200 + 0x11 = 0x332211.
  return (v & 0xFF) * 0x10000 + (v & 0xFF00) + ((v >> 16) & 0xFF);
}

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // std::equal gets no end for b, so the size test has to come first to keep it inside b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

}  // namespace vxt::skin
