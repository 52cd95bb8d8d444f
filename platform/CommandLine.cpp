#include "platform/CommandLine.h"

#include <cstddef>

namespace vxt::platform {

namespace {

// Reads the line left to right; the end of the view and an embedded NUL both end it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : line_(line.substr(0, line.find('\0'))) {}

  bool atEnd() const { return pos_ >= line_.size(); }
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < line_.size() ? line_[pos_ + ahead] : '\0';
  }
  void advance(std::size_t count = 1) { pos_ += count; }
  bool atBlank() const { return peek() == ' ' || peek() == '\t'; }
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

// With a\\"b c" the two backslashes give one and the quote opens quoting, so the blank is kept and
// the result is a\b c.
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
        // Steps over the first quote of the pair; the shared advance below takes the second.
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

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  LineCursor in(commandLine);
  in.skipBlanks();
  if (in.atEnd()) return args;
  args.push_back(readProgramName(in));
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) args.push_back(readArgument(in));
  return args;
}

}  // namespace vxt::platform
