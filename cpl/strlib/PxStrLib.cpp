/*
 * Keeps one process-wide set of messages behind a C interface. PxInitStrTools builds a whole
 * catalogue from the files and then puts it in place of the current one, and PxGetMLString looks
 * ids up in it under the same mutex. Until a load succeeds, lookups give the bracketed id.
 */
#include "cpl/strlib/PxStrLib.h"

#include <map>
#include <mutex>
#include <string>

#include "cpl/strlib/MessageCatalogue.h"
#include "platform/registry/Registry.h"

namespace {

using vxt::strlib::MessageCatalogue;

constexpr size_t kMaxPathBytes = 260;

struct Strings {
  std::mutex mutex;
  MessageCatalogue messages;
  // Texts handed out for ids without a message; kept so their pointers stay valid.
  std::map<int32_t, std::string> missing;
};

Strings& strings() {
  static Strings s;
  return s;
}

std::filesystem::path catalogueFile(const std::filesystem::path& folder, const std::string& language) {
  return folder / ("vxtcpl_" + language + ".msg");
}

}  // namespace

extern "C" eGetMsgError PxInitStrTools(const char* key, const char* valueName) {
  if (!key || !valueName) return eGetMsgNoPath;
  auto folder = vxt::platform::Registry::fromEnvironment().lookupString(key, valueName, kMaxPathBytes);
  if (!folder || folder->empty()) return eGetMsgNoPath;
  std::error_code ec;
  if (!std::filesystem::exists(catalogueFile(*folder, "en"), ec)) return eGetMsgNoCatalogue;
  auto messages = MessageCatalogue::load(catalogueFile(*folder, "en"), nullptr);
  if (!messages) return eGetMsgBadCatalogue;
  std::string language = vxt::strlib::userLanguage();
  // A missing file for the user's language is no error and leaves the English texts, but one that
  // exists and cannot be loaded fails the call.
  if (!language.empty() && language != "en" && std::filesystem::exists(catalogueFile(*folder, language), ec)) {
    auto translation = MessageCatalogue::load(catalogueFile(*folder, language), nullptr);
    if (!translation) return eGetMsgBadCatalogue;
    messages->overlay(*translation);
  }
  // The lock is taken after the files are read, so a failure above leaves the current messages as
  // they were.
  Strings& s = strings();
  std::lock_guard lock(s.mutex);
  s.messages = std::move(*messages);
  return eGetMsgOk;
}

extern "C" const char* PxGetMLString(int32_t id) {
  Strings& s = strings();
  std::lock_guard lock(s.mutex);
  if (const std::string* text = s.messages.find(id)) return text->c_str();
  // An entry that already exists is kept, and map nodes do not move, so asking for 7 again returns
  // the same "[7]".
  auto [it, added] = s.missing.try_emplace(id, "[" + std::to_string(id) + "]");
  return it->second.c_str();
}
