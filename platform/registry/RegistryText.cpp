/*
 * Turns REGEDIT4 text into a list of sections and such a list back into text. The parser moves
 * through the lines with one shared index: a key line adds a section, and a value line adds an
 * entry to the latest one. The first error ends the parse and puts source and line number into the
 * detail. The writer picks for each value a form that the parser reads back: quoted text, a dword,
 * or a hex list wrapped over several lines.
 */
#include "platform/registry/RegistryText.h"

#include <cstdio>
#include <utility>

#include "platform/registry/RegistryError.h"

namespace vxt::platform {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Limits the hex lists; a quoted string stays on one line whatever its length.
constexpr size_t kLineWidth = 80;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A name short enough for a message.
std::string abbreviated(std::string_view s) {
  constexpr size_t kShown = 64;
  return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// Callers pass at most 8 digits, which is what fits into 32 bits. "1f" gives 1 * 16 + 15 = 31; an
// empty text is refused.
std::optional<uint32_t> parseHexNumber(std::string_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * 16 + uint32_t(digit);
  }
  return value;
}

// The lines are views into `text`, which must outlive them. "a\r\nb" gives "a" and "b", and a
// final line break adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Bytes of a string followed by its terminating zero.
void appendTerminated(std::vector<uint8_t>& out, std::string_view s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

std::string stringFromPayload(const std::vector<uint8_t>& bytes) {
  size_t size = bytes.size();
  // Drops one zero at most and does not require it: the bytes 61 00 and 61 both give "a", while
  // further zeros stay part of the string.
  if (size > 0 && bytes[size - 1] == 0) --size;
  return std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
}

// Each string ends with a zero byte and the list with one more. A list whose final zero
// is missing, or whose last string lacks its own, is read as if they were there.
std::vector<std::string> stringsFromPayload(const std::vector<uint8_t>& bytes) {
  std::string rest(bytes.begin(), bytes.end());
  // Takes off the list's own zero. The bytes 61 00 62 00 00 become "a", zero, "b", zero and give
  // two strings; a single 00 leaves nothing and gives an empty list.
  if (!rest.empty() && rest.back() == '\0') rest.pop_back();
  std::vector<std::string> strings;
  if (rest.empty()) return strings;
  if (rest.back() != '\0') rest.push_back('\0');
  size_t start = 0;
  while (start < rest.size()) {
    // This finds a zero each time, because `rest` was made to end with one.
    size_t end = rest.find('\0', start);
    strings.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

// Parses one text in one call of run. index_ is the current line for all methods, and parseHex
// moves it over continuation lines, so an error there names the last line read. Text and source
// are held as views and must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, std::string_view source, std::string* detail)
      : lines_(splitLines(text)), source_(source), detail_(detail) {}

  std::error_code run(RegDocument& out) {
    while (index_ < lines_.size() && trimLeft(lines_[index_]).empty()) ++index_;
    // Text with nothing but blank lines is a valid empty document and needs no header.
    if (index_ == lines_.size()) return {};
    // The header must match in case and start in the first column; blanks after it are allowed.
    if (trimRight(lines_[index_]) != kHeader) return fail("expected \"REGEDIT4\" as the first line");
    // index_ may already have moved within the body, so the increment continues after the last
    // line of a hex list.
    for (++index_; index_ < lines_.size(); ++index_) {
      std::string_view line = trimLeft(lines_[index_]);
      // A ';' starts a comment at the beginning of a line alone; after a value it is unexpected
      // text.
      if (line.empty() || line.front() == ';') continue;
      std::error_code ec;
      if (line.front() == '[') {
        ec = parseSection(line, out);
      } else if (line.front() == '"' || line.front() == '@') {
        if (out.sections.empty()) return fail("value outside a [key] section");
        ec = parseEntry(line, out.sections.back());
      } else {
        ec = fail("unexpected text (expected a [key] line, a value line or a ';' comment)");
      }
      if (ec) return ec;
    }
    return {};
  }

 private:
  int lineNumber() const { return int(index_) + 1; }

  std::error_code fail(const std::string& what, RegistryError error = RegistryError::ParseError) {
    if (detail_) *detail_ = std::string(source_) + ":" + std::to_string(lineNumber()) + ": " + what;
    return error;
  }

  std::error_code parseSection(std::string_view line, RegDocument& out) {
    line = trimRight(line);
    // The line starts with '[', so back() has a character to read. A lone "[" fails here, before
    // size() - 2 could wrap around.
    if (line.back() != ']') return fail("a key line must end with ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    RegSection section;
    section.line = lineNumber();
    if (!inner.empty() && inner.front() == '-') {
      section.remove = true;
      inner.remove_prefix(1);
    }
    if (inner.empty()) return fail("empty key name");
    RootedKey rooted;
    std::error_code ec = splitRootedKey(inner, rooted);
    if (ec == RegistryError::UnsupportedRoot)
      return fail("unsupported root in [" + std::string(inner) + "]", RegistryError::UnsupportedRoot);
    // Without a root the path must name a key: "[HKCU]" means the hive root, but "[\]" is refused.
    if (ec || (!rooted.hive && rooted.path.empty())) {
      // Can be empty, as for "[\]", whose path is valid in itself; the message then ends after the
      // name.
      std::string problem = keyPathProblem(inner);
      return fail("invalid key name [" + abbreviated(inner) + "]" + (problem.empty() ? "" : ": " + problem));
    }
    section.root = rooted.hive;
    section.key = std::move(rooted.path);
    out.sections.push_back(std::move(section));
    return {};
  }

  // A quoted string at s[pos] == '"'; pos moves past the closing quote.
  std::error_code parseQuoted(std::string_view s, size_t& pos, std::string& out) {
    out.clear();
    // Starts by stepping over the opening quote.
    for (++pos; pos < s.size(); ++pos) {
      char c = s[pos];
      if (c == '"') {
        ++pos;
        return {};
      }
      if (c == '\\') {
        // The end is tested first, so s[pos + 1] is not read past the line. An escape such as \n
        // is an error, not text.
        if (pos + 1 == s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"'))
          return fail("unknown escape in a string (only \\\\ and \\\" are known)");
        c = s[++pos];
      }
      out.push_back(c);
    }
    return fail("unterminated string");
  }

  std::error_code expectEnd(std::string_view rest) {
    if (!trimRight(rest).empty()) return fail("unexpected text after the value");
    return {};
  }

  std::error_code parseEntry(std::string_view line, RegSection& section) {
    RegEntry entry;
    // Taken before the data is parsed, because a hex list can move index_ to a later line.
    entry.line = lineNumber();
    size_t pos = 0;
    if (line.front() == '@') {
      // '@' leaves the name empty, which is the default value; a quoted empty name means the same.
      pos = 1;
    } else if (auto ec = parseQuoted(line, pos, entry.name)) {
      return ec;
    }
    // A tab inside the quotes gets this far, since parseQuoted does not check characters.
    if (!isValidValueName(entry.name)) return fail("a value name may not hold control characters");
    std::string_view rest = trimLeft(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return fail("expected '=' after the value name");
    rest = trimLeft(rest.substr(1));
    if (auto ec = parseData(rest, entry)) return ec;
    // Added once its data has been parsed; repeated names are kept in order.
    section.entries.push_back(std::move(entry));
    return {};
  }

  std::error_code parseData(std::string_view data, RegEntry& entry) {
    // The entry keeps no value, which marks a removal.
    if (trimRight(data) == "-") return {};
    if (!data.empty() && data.front() == '"') {
      size_t pos = 0;
      std::string text;
      if (auto ec = parseQuoted(data, pos, text)) return ec;
      entry.value = RegistryValue::string(std::move(text));
      return expectEnd(data.substr(pos));
    }
    if (startsWithNoCase(data, "dword:")) {
      // 6 is the length of "dword:". Blanks after the digits are trimmed but not those before
      // them, so "dword: 1" is refused.
      auto number = parseHexNumber(trimRight(data.substr(6)), 8);
      if (!number) return fail("dword: needs 1 to 8 hexadecimal digits");
      entry.value = RegistryValue::dword(*number);
      return {};
    }
    if (startsWithNoCase(data, "hex")) return parseHex(data.substr(3), entry);
    return fail("unknown value data (expected \"text\", dword:, hex: or hex(n):)");
  }

  // After "hex": ":" or "(n):" then the byte list, continued by a trailing '\'.
  std::error_code parseHex(std::string_view s, RegEntry& entry) {
    // A plain "hex:" list is binary.
    uint32_t type = uint32_t(RegistryType::Binary);
    if (!s.empty() && s.front() == '(') {
      size_t close = s.find(')');
      // For "(7):" `close` is 2, so one digit is read. Without a ')' the number is empty and the
      // next line returns before `close` is used. The type itself is hexadecimal.
      auto number = close == std::string_view::npos ? std::nullopt : parseHexNumber(s.substr(1, close - 1), 8);
      if (!number) return fail("malformed hex(n): type");
      type = *number;
      s.remove_prefix(close + 1);
    }
    if (s.empty() || s.front() != ':') return fail("expected ':' after hex");
    std::string list(trimRight(s.substr(1)));
    while (!list.empty() && list.back() == '\\') {
      list.pop_back();
      // Checked before index_ moves, so a '\' on the last line is an error and not a read past
      // lines_.
      if (index_ + 1 == lines_.size()) return fail("a hex list continues past the end of the file");
      // The indentation is trimmed, so "01,\" followed by "  02" joins to "01,02". The loop goes
      // on while the joined text ends with another '\'.
      list += trimRight(trimLeft(lines_[++index_]));
    }
    std::vector<uint8_t> bytes;
    if (auto ec = parseByteList(list, bytes)) return ec;
    return makeHexValue(type, std::move(bytes), entry);
  }

  std::error_code parseByteList(std::string_view list, std::vector<uint8_t>& bytes) {
    list = trimRight(list);
    // One comma at the end is allowed, but "01,,02" fails because the middle item has no digits.
    if (!list.empty() && list.back() == ',') list.remove_suffix(1);
    // A list without bytes is valid here; hex: then gives an empty binary value.
    if (trimLeft(list).empty()) return {};
    while (true) {
      size_t comma = list.find(',');
      auto byte = parseHexNumber(trimRight(trimLeft(list.substr(0, comma))), 2);
      if (!byte) return fail("a hex list holds bytes of 1 or 2 hexadecimal digits separated by commas");
      bytes.push_back(uint8_t(*byte));
      if (comma == std::string_view::npos) return {};
      list.remove_prefix(comma + 1);
    }
  }

  std::error_code makeHexValue(uint32_t type, std::vector<uint8_t> bytes, RegEntry& entry) {
    // A type number without a case falls through to the error below the switch.
    switch (static_cast<RegistryType>(type)) {
      case RegistryType::Binary:
        entry.value = RegistryValue::binary(std::move(bytes));
        return {};
      case RegistryType::Sz:
        entry.value = RegistryValue::string(stringFromPayload(bytes));
        return {};
      case RegistryType::ExpandSz:
        entry.value = RegistryValue::expandString(stringFromPayload(bytes));
        return {};
      case RegistryType::MultiSz:
        entry.value = RegistryValue::multiString(stringsFromPayload(bytes));
        return {};
      case RegistryType::Dword:
        if (bytes.size() != 4) return fail("hex(4) needs exactly 4 bytes");
        // The lowest byte comes first: 78 56 34 12 gives 0x12345678.
        entry.value = RegistryValue::dword(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                           uint32_t(bytes[3]) << 24);
        return {};
    }
    char name[16];
    std::snprintf(name, sizeof name, "%x", type);
    return fail("unsupported value type hex(" + std::string(name) + ")");
  }

  std::vector<std::string_view> lines_;
  size_t index_ = 0;
  std::string_view source_;
  std::string* detail_;
};

// The reverse of parseQuoted: a '\' or '"' gets a '\' before it, and other characters are copied
// as they are.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

void appendHexList(std::string& out, std::string_view prefix, const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  out += prefix;
  size_t column = prefix.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    bool last = i + 1 == bytes.size();
    // A byte takes two digits, and a comma unless it is the last.
    size_t width = last ? 2 : 3;
    // The extra 1 keeps room for the '\' at the line's end. After "@=hex:" (6 columns) 24 bytes
    // fit, ending at column 78; with a 25th the line would reach 82, so it wraps. The first byte
    // stays beside the prefix even when a long name has used up the width.
    if (i > 0 && column + width + 1 > kLineWidth) {
      // The indentation counts as two columns of the new line; parseHex trims it again.
      out += "\\\n  ";
      column = 2;
    }
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
    if (!last) out.push_back(',');
    column += width;
  }
}

void appendValue(std::string& out, const std::string& head, const RegistryValue& value) {
  std::vector<uint8_t> payload;
  switch (value.type()) {
    case RegistryType::Sz:
      // The length 3 is needed to include the zero, at which a plain C string would end. The
      // parser splits text at line breaks, so a string holding one cannot be quoted and goes out
      // as hex(1).
      if (value.text().find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
        out += head + quoted(value.text());
        return;
      }
      // stringFromPayload drops one zero, so adding one here preserves zeros that belong to the
      // string.
      appendTerminated(payload, value.text());
      appendHexList(out, head + "hex(1):", payload);
      return;
    case RegistryType::ExpandSz:
      // Written as hex even for simple text, because quoted data is read back as Sz.
      appendTerminated(payload, value.text());
      appendHexList(out, head + "hex(2):", payload);
      return;
    case RegistryType::Binary:
      appendHexList(out, head + "hex:", value.bytes());
      return;
    case RegistryType::Dword: {
      char number[16];
      // Padded to eight digits: 31 becomes dword:0000001f.
      std::snprintf(number, sizeof number, "%08x", value.number());
      out += head + "dword:" + number;
      return;
    }
    case RegistryType::MultiSz:
      for (const auto& s : value.strings()) appendTerminated(payload, s);
      // "a" and "b" become 61 00 62 00 00. An empty list is a single 00, which stringsFromPayload
      // reads as no strings.
      payload.push_back(0);
      appendHexList(out, head + "hex(7):", payload);
      return;
  }
}

}  // namespace

std::error_code parseRegText(std::string_view text, std::string_view source, RegDocument& out, std::string* detail) {
  // A byte order mark left in place would make the header comparison fail.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Old sections are dropped first. After an error `out` can still hold the sections read before
  // it, so callers must discard it.
  out.sections.clear();
  return Parser(text, source, detail).run(out);
}

std::string formatRegText(const RegDocument& document) {
  std::string out(kHeader);
  out += "\n";
  for (const auto& section : document.sections) {
    out += "\n[";
    if (section.remove) out += "-";
    if (section.root) {
      out += hiveRootName(*section.root);
      // The hive root itself is written without a '\', as in [HKEY_CURRENT_USER].
      if (!section.key.empty()) out += "\\";
    }
    out += section.key + "]\n";
    for (const auto& entry : section.entries) {
      // An empty name is written as @, the form parseEntry reads back as the default value.
      std::string head = (entry.name.empty() ? std::string("@") : quoted(entry.name)) + "=";
      if (entry.value)
        appendValue(out, head, *entry.value);
      else
        out += head + "-";
      out += "\n";
    }
  }
  out += "\n";
  return out;
}

}  // namespace vxt::platform
