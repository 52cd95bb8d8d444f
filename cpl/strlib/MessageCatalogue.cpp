/*
 * Reads message catalogues, texts keyed by a number, and works out the user's language. load reads
 * a file of limited size and hands its text to parse, which goes line by line, undoes the escapes
 * and gives up at the first bad line. After overlay, find returns the other catalogue's text where
 * it has one and the earlier text elsewhere.
 */
#include "cpl/strlib/MessageCatalogue.h"

#include <charconv>
#include <optional>

#include "platform/files/FileContents.h"
#include "platform/process/Environment.h"

namespace vxt::strlib {

namespace {

constexpr size_t kMaxCatalogueBytes = 1 << 20;

// A backslash must be followed by n or a second backslash. Anything else, or a backslash at the
// end, gives nullopt, and parse then refuses the line.
std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == 'n') {
      out += '\n';
    } else if (text[i] == '\\') {
      out += '\\';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view text, const std::string& source,
                                                        std::string* error) {
  MessageCatalogue catalogue;
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    int32_t id = 0;
    // The id must fit int32_t and be followed by a blank: "12 Volume" gives id 12, "12" alone is
    // refused, and "12" with nothing but blanks after it gives an empty text.
    auto [idEnd, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    size_t gap = static_cast<size_t>(idEnd - line.data());
    std::optional<std::string> message;
    if (ec == std::errc() && gap < line.size() && (line[gap] == ' ' || line[gap] == '\t'))
      message = unescape(line.substr(line.find_first_not_of(" \t", gap) == std::string_view::npos
                                         ? line.size()
                                         : line.find_first_not_of(" \t", gap)));
    if (!message) {
      if (error) *error = source + ":" + std::to_string(lineNumber) + ": expected a message id and its text";
      return std::nullopt;
    }
    // A repeated id keeps the later text.
    catalogue.texts_[id] = std::move(*message);
  }
  return catalogue;
}

std::optional<MessageCatalogue> MessageCatalogue::load(const std::filesystem::path& file, std::string* error) {
  std::string text;
  if (std::error_code ec = platform::readFileLimited(file, kMaxCatalogueBytes, text)) {
    if (error) *error = file.string() + ": " + ec.message();
    return std::nullopt;
  }
  return parse(text, file.string(), error);
}

void MessageCatalogue::overlay(const MessageCatalogue& other) {
  for (const auto& [id, text] : other.texts_) texts_[id] = text;
}

const std::string* MessageCatalogue::find(int32_t id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

std::string userLanguage() {
  // The first variable found decides, even when it means no language: LC_ALL=C.UTF-8 is cut at the
  // dot to "C" and gives an empty result whatever LANG holds.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = platform::environmentVariable(name);
    if (!value) continue;
    const std::string& locale = *value;
    std::string language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == "C" || language == "POSIX") return {};
    return language;
  }
  return {};
}

}  // namespace vxt::strlib
