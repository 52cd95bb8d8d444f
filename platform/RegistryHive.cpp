#include "platform/RegistryHive.h"

#include <algorithm>

#include "platform/RegistryError.h"

namespace vxt::platform {

namespace {

bool isInSubtree(std::string_view path, std::string_view key) {
  if (key.empty()) return true;
  return path.size() >= key.size() && equalsNoCase(path.substr(0, key.size()), key) &&
         (path.size() == key.size() || path[key.size()] == '\\');
}

std::string_view hiveDescription(Hive hive) { return hive == Hive::User ? "the per-user hive" : "the machine hive"; }

// The key's values, or nullptr when it is missing.
template <class Keys>
auto valuesOf(Keys& keys, std::string_view key) {
  auto it = keys.find(key);
  return it == keys.end() ? nullptr : &it->second;
}

// The key and its subkeys, [first, last): keys with a common prefix are adjacent.
template <class Keys>
auto subtree(Keys& keys, std::string_view key) {
  auto first = keys.find(key);
  if (first == keys.end()) return std::pair(first, first);
  auto last = std::next(first);
  while (last != keys.end() && isInSubtree(last->first, key)) ++last;
  return std::pair(first, last);
}

}  // namespace

std::error_code RegistryHive::parse(std::string_view text, std::string_view source, Hive hive, RegistryHive& out,
                                    std::string* detail) {
  RegDocument document;
  if (auto ec = parseRegText(text, source, document, detail)) return ec;
  // Filled apart from `out`, which stays as it was when a section is refused.
  RegistryHive parsed(hive);
  for (const auto& section : document.sections) {
    if (section.root && *section.root != hive) {
      if (detail)
        *detail = std::string(source) + ":" + std::to_string(section.line) + ": a key of " +
                  std::string(hiveRootName(*section.root)) + " in " + std::string(hiveDescription(hive));
      return RegistryError::ParseError;
    }
    parsed.apply(section);
  }
  out = std::move(parsed);
  return {};
}

std::string RegistryHive::format() const { return formatRegText(exportKey("")); }

bool RegistryHive::hasKey(std::string_view key) const { return keys_.find(key) != keys_.end(); }

const RegistryValue* RegistryHive::findValue(std::string_view key, std::string_view name) const {
  const auto* values = valuesOf(keys_, key);
  if (!values) return nullptr;
  auto it = values->find(name);
  return it == values->end() ? nullptr : &it->second;
}

std::vector<std::string> RegistryHive::subkeys(std::string_view key) const {
  std::vector<std::string> names;
  auto [first, last] = subtree(keys_, key);
  if (first == last) return names;
  size_t skip = key.empty() ? 0 : key.size() + 1;
  for (auto it = std::next(first); it != last; ++it) {
    std::string_view rest = std::string_view(it->first).substr(skip);
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

std::vector<RegistryHive::NamedValue> RegistryHive::values(std::string_view key) const {
  std::vector<NamedValue> named;
  if (const auto* values = valuesOf(keys_, key))
    for (const auto& [name, value] : *values) named.push_back({name, value});
  return named;
}

bool RegistryHive::createKey(std::string_view key) {
  // Only valid names reach the file: a bad one would make the whole hive unreadable.
  if (!normaliseKeyPath(key) || (!key.empty() && key.back() == '\\')) return false;
  std::string spelled;
  size_t start = 0;
  while (start < key.size()) {
    size_t end = std::min(key.find('\\', start), key.size());
    std::string_view prefix = key.substr(0, end);
    auto it = keys_.find(prefix);
    if (it == keys_.end()) {
      std::string path = spelled.empty() ? std::string() : spelled + "\\";
      path += key.substr(start, end - start);
      it = keys_.emplace(std::move(path), Values{}).first;
    }
    spelled = it->first;
    start = end + 1;
  }
  return true;
}

bool RegistryHive::setValue(std::string_view key, std::string_view name, RegistryValue value) {
  if (!isValidValueName(name) || !createKey(key)) return false;
  auto& values = *valuesOf(keys_, key);
  auto it = values.find(name);
  if (it != values.end()) it->second = std::move(value);
  else values.emplace(std::string(name), std::move(value));
  return true;
}

bool RegistryHive::deleteValue(std::string_view key, std::string_view name) {
  auto* values = valuesOf(keys_, key);
  if (!values) return false;
  auto it = values->find(name);
  if (it == values->end()) return false;
  values->erase(it);
  return true;
}

bool RegistryHive::deleteKey(std::string_view key) {
  if (key.empty()) return false;
  auto [first, last] = subtree(keys_, key);
  if (first == last) return false;
  keys_.erase(first, last);
  return true;
}

RegDocument RegistryHive::exportKey(std::string_view key) const {
  RegDocument document;
  auto [first, last] = subtree(keys_, key);
  for (auto it = first; it != last; ++it) {
    if (it->first.empty() && it->second.empty()) continue;
    RegSection section;
    section.root = hive_;
    section.key = it->first;
    for (const auto& [name, value] : it->second) section.entries.push_back({name, value, 0});
    document.sections.push_back(std::move(section));
  }
  return document;
}

void RegistryHive::apply(const RegSection& section) {
  if (section.remove) {
    deleteKey(section.key);
    return;
  }
  createKey(section.key);
  auto& values = *valuesOf(keys_, section.key);
  for (const auto& entry : section.entries) {
    auto it = values.find(entry.name);
    if (!entry.value) {
      if (it != values.end()) values.erase(it);
    } else if (it != values.end()) {
      it->second = *entry.value;
    } else {
      values.emplace_hint(it, entry.name, *entry.value);
    }
  }
}

}  // namespace vxt::platform
