#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "skin/core/SkinTypes.h"

// Helpers with which the script reader and every command family take arguments apart.
namespace vxt::skin {

// The text between the index-th and the (index+1)-th separator (index 0: before the first);
// the text after the last separator is the last field; past the last field: empty.
std::string GetField(std::string_view text, char separator, std::size_t index);

std::size_t CountChar(std::string_view text, char character);

// GetField converted like the C library's strtod in the C locale, whatever the process's
// locale: leading white space skipped, longest numeric prefix, 0.0 when there is none.
double GetFieldNumber(std::string_view text, char separator, std::size_t index);

// Removes every space (0x20); tabs stay.
void RemoveSpaces(std::string& text);

// Digits of the radix (2 to 36, letters in either case) accumulate into a wrapping 32-bit
// value; every other character is skipped. Another radix accepts no digit and gives 0.
std::uint32_t ParseDigits(std::string_view text, unsigned radix);

// Hexadecimal RRGGBB text (any non-digit skipped, so "0xFF00FF" and "ff-00-ff" work) as a
// COLORREF 0x00BBGGRR; bits above 24 are lost.
COLORREF ParseColor(std::string_view text);

// ASCII upper-casing and white-space trimming, independent of the locale.
std::string ToUpperAscii(std::string_view text);
std::string_view TrimWhiteSpace(std::string_view text);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vxt::skin
