#include "platform/process/CommandLine.h"

#include <algorithm>
#include <cstddef>

namespace vxt::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the line left to right; the end of the view and an embedded NUL both end it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : line_(line.substr(0, line.find('\0'))) {}

  bool atEnd() const { return pos_ >= line_.size(); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < line_.size() ? line_[pos_ + ahead] : '\0'; }
  void advance(std::size_t count = 1) { pos_ += count; }
  bool atBlank() const { return isBlank(peek()); }
  void skipBlanks() {
    while (atBlank()) advance();
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

std::string readProgramName(LineCursor& in) {
  std::string name;
  bool quoted = false;
  while (!in.atEnd() && (quoted || !in.atBlank())) {
    if (in.peek() == '"')
      quoted = !quoted;
    else
      name += in.peek();
    in.advance();
  }
  return name;
}

std::string readArgument(LineCursor& in) {
  std::string arg;
  bool quoted = false;
  while (!in.atEnd() && (quoted || !in.atBlank())) {
    std::size_t backslashes = 0;
    for (; in.peek() == '\\'; in.advance()) ++backslashes;
    if (in.peek() == '"') {
      arg.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        arg += '"';
      } else if (quoted && in.peek(1) == '"') {
        arg += '"';
        in.advance();
      } else {
        quoted = !quoted;
      }
      in.advance();
    } else if (backslashes > 0) {
      arg.append(backslashes, '\\');  // the character after the run is read next round
    } else {
      arg += in.peek();
      in.advance();
    }
  }
  return arg;
}

void readArguments(LineCursor& in, std::vector<std::string>& args) {
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) args.push_back(readArgument(in));
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  LineCursor in(commandLine);
  in.skipBlanks();
  if (in.atEnd()) return args;
  args.push_back(readProgramName(in));
  readArguments(in, args);
  return args;
}

std::vector<std::string> splitCommandLine(std::string_view commandLine,
                                          const std::function<bool(const std::string&)>& isProgram) {
  std::string_view line = commandLine.substr(0, commandLine.find('\0'));
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  const std::size_t unquoted = std::min(line.find('"'), line.size());
  for (std::size_t end = unquoted; end > 0; --end) {
    const bool endsWord = (end == line.size() || isBlank(line[end])) && !isBlank(line[end - 1]);
    if (!endsWord) continue;
    std::string program(line.substr(0, end));
    if (!isProgram(program)) continue;
    std::vector<std::string> args{program};
    LineCursor rest(line.substr(end));
    readArguments(rest, args);
    return args;
  }
  return splitCommandLine(commandLine);
}

}  // namespace vxt::platform
