// Feeds arbitrary bytes to the splitter of stored command lines. No argument may hold a
// NUL (the line ends there); a line without quotes splits exactly at its blanks; and
// the arguments, quoted back by the usual rules, split again to the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/CommandLine.h"

using vxt::platform::splitCommandLine;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> splitAtBlanks(std::string_view line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    size_t end = pos;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end > pos) words.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// The program name cannot hold a quote (they only switch quoting), so quotes around
// it suffice; later arguments escape their quotes and the backslashes before them.
std::string quoteProgram(const std::string& name) { return '"' + name + '"'; }

std::string quoteArgument(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = splitCommandLine(line);
  for (const auto& arg : args)
    if (arg.find('\0') != std::string::npos) std::abort();

  const std::string_view untilNul = line.substr(0, line.find('\0'));
  if (untilNul.find('"') == std::string_view::npos && args != splitAtBlanks(untilNul)) std::abort();

  if (args.empty()) return 0;
  if (args[0].find('"') != std::string::npos) std::abort();
  std::string joined = quoteProgram(args[0]);
  for (size_t i = 1; i < args.size(); ++i) joined += ' ' + quoteArgument(args[i]);
  if (splitCommandLine(joined) != args) std::abort();
  return 0;
}
