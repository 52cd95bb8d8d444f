#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vxt::strlib {

// One language's messages: lines "ID TEXT" in UTF-8, '#' starting a comment line, and
// "\n" and "\\" as escapes in the text (check-box captions may hold a line feed).
class MessageCatalogue {
 public:
  // Empty with *error set ("file:line: ...") when the file cannot be read or a line is bad.
  static std::optional<MessageCatalogue> parse(std::string_view text, const std::string& source, std::string* error);
  static std::optional<MessageCatalogue> load(const std::filesystem::path& file, std::string* error);

  void overlay(const MessageCatalogue& other);
  const std::string* find(int32_t id) const;
  size_t size() const { return texts_.size(); }

 private:
  std::map<int32_t, std::string> texts_;
};

// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG): "de" for "de_DE.UTF-8",
// empty for "C", "POSIX" or nothing.
std::string userLanguage();

}  // namespace vxt::strlib
