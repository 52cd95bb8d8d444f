#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxt::platform {

// The command line of one of the project's programs, parsed with getopt_long: its long
// options, plus --help (-h) and --version that every program answers. Options may stand
// anywhere among the operands; "--" ends them. A negative number ("-5") is an operand or
// an option's value, never an option.
struct ProgramOption {
  const char* name;
  bool hasValue;
};

struct ParsedCommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // name and value, in order
  std::vector<std::string> operands;

  bool has(std::string_view name) const;
  // The last value given to the option.
  std::optional<std::string> value(std::string_view name) const;
};

// nullopt when the program is done: after --help (the usage on stdout, *status 0),
// --version ("<program> <version>", *status 0) or a bad option (its message and a hint
// to --help on stderr, *status 2).
std::optional<ParsedCommandLine> parseCommandLine(int argc, char** argv, std::span<const ProgramOption> options,
                                                  const char* usage, const char* version, int* status);

// A whole decimal number from min to max, nothing else around it.
std::optional<long> parseWholeNumber(std::string_view text, long min, long max);

// Prints "<program>: <message>" and the hint to --help on stderr; returns 2, the status of
// a bad command line.
int commandLineError(const char* program, const std::string& message);

}  // namespace vxt::platform
