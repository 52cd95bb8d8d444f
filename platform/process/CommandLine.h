#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vxt::platform {

// Splits a stored Windows-style command line into arguments with the rules of the
// Microsoft C runtime (the Visual C++ 2008 and later variant, which is what a started
// program itself applies to its command line):
//
// - Leading spaces and tabs are skipped; an empty or blank line gives no arguments.
// - The program name (first argument) ends at the first space or tab outside quotes.
//   Double quotes in it only switch quoting on and off and are dropped; backslashes are
//   ordinary characters, so "C:\dir\" is the path C:\dir\ and not an escaped quote.
// - Later arguments are separated by runs of spaces and tabs outside quotes. Within
//   them, 2n backslashes followed by a quote give n backslashes and switch quoting;
//   2n+1 backslashes followed by a quote give n backslashes and a literal quote;
//   backslashes not followed by a quote are literal. Inside quotes, "" is a literal
//   quote and quoting stays on. "" on its own is an empty argument.
// - An unterminated quote runs to the end of the line; a NUL ends the line.
//
// The older CommandLineToArgvW rules differ only in corner cases (the "" run inside
// quotes ends quoting there, and text glued to a quoted program name starts the next
// argument); they are not implemented.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// As above for a line whose program name is not quoted but may contain blanks (a path
// with spaces stored as it is): its prefixes that end before a blank or at the end of
// the line, and before any quote, are offered to `isProgram` longest first; the first it
// accepts is the program and the rest of the line gives the arguments. When it accepts
// none, or the name is quoted, the line splits as above.
std::vector<std::string> splitCommandLine(std::string_view commandLine,
                                          const std::function<bool(const std::string&)>& isProgram);

}  // namespace vxt::platform
