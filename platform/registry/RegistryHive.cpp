/*
 * Keeps one hive as a tree of keys, each with its own sorted maps of values and subkeys. Parsing
 * turns text into sections and applies them in order to an empty tree; exporting walks the tree
 * back into sections, which format turns into text. Lookups and changes go down from root_ one
 * path component at a time. Creating a key or setting a value checks the names itself, while
 * lookups and deletions expect a normalised path.
 */
#include "platform/registry/RegistryHive.h"

#include <utility>

#include "platform/registry/RegistryError.h"

namespace vxt::platform {

namespace {

std::string_view hiveDescription(Hive hive) { return hive == Hive::User ? "the per-user hive" : "the machine hive"; }

// Splits a normalised path into its components, one per call.
class Components {
 public:
  // An empty path has no components, so a walk over it stays at the root.
  explicit Components(std::string_view path) : rest_(path), done_(path.empty()) {}
  bool next(std::string_view& component) {
    if (done_) return false;
    size_t end = rest_.find('\\');
    // For "a\b" the calls give "a", then "b", then false. At the last component `end` is npos and
    // substr takes the rest.
    component = rest_.substr(0, end);
    done_ = end == std::string_view::npos;
    if (!done_) rest_.remove_prefix(end + 1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_;
};

}  // namespace

std::error_code RegistryHive::parse(std::string_view text, std::string_view source, Hive hive, RegistryHive& out,
                                    std::string* detail) {
  RegDocument document;
  if (auto ec = parseRegText(text, source, document, detail)) return ec;
  // Built in a local hive, so `out` is untouched when a section is refused.
  RegistryHive parsed(hive);
  for (const auto& section : document.sections) {
    // A section without a root is taken as belonging to this hive.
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

const RegistryHive::Key* RegistryHive::find(std::string_view path, std::string* spelled) const {
  const Key* key = &root_;
  Components components(path);
  std::string_view component;
  while (components.next(component)) {
    auto it = key->subkeys.find(component);
    if (it == key->subkeys.end()) return nullptr;
    // Uses the stored name, so looking up "software\abc" can give "Software\Abc". When the walk
    // fails, `spelled` keeps the part found so far.
    if (spelled) *spelled += (spelled->empty() ? "" : "\\") + it->first;
    key = it->second.get();
  }
  return key;
}

RegistryHive::Key* RegistryHive::find(std::string_view path) {
  // The cast is valid because this overload runs on a non-const hive, whose keys are not const
  // either.
  return const_cast<Key*>(std::as_const(*this).find(path));
}

bool RegistryHive::hasKey(std::string_view key) const { return find(key) != nullptr; }

const RegistryValue* RegistryHive::findValue(std::string_view key, std::string_view name) const {
  const Key* found = find(key);
  if (!found) return nullptr;
  auto it = found->values.find(name);
  // Points into the map, so it must not be used after the value is erased or the hive is replaced
  // or destroyed.
  return it == found->values.end() ? nullptr : &it->second;
}

std::vector<std::string> RegistryHive::subkeys(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* found = find(key))
    for (const auto& [name, subkey] : found->subkeys) names.push_back(name);
  return names;
}

std::vector<RegistryHive::NamedValue> RegistryHive::values(std::string_view key) const {
  std::vector<NamedValue> named;
  if (const Key* found = find(key))
    for (const auto& [name, value] : found->values) named.push_back({name, value});
  return named;
}

// The path is checked whole before the first insertion, so a refusal leaves no partial parents.
// The trailing '\' needs its own test: normaliseKeyPath accepts "a\", but this function walks
// `key` as given and would create a subkey with an empty name.
bool RegistryHive::createKey(std::string_view key) {
  // Only valid names reach the file: a bad one would make the whole hive unreadable.
  if (!normaliseKeyPath(key) || (!key.empty() && key.back() == '\\')) return false;
  Key* current = &root_;
  Components components(key);
  std::string_view component;
  while (components.next(component)) {
    auto it = current->subkeys.find(component);
    if (it == current->subkeys.end())
      it = current->subkeys.emplace(std::string(component), std::make_unique<Key>()).first;
    current = it->second.get();
  }
  return true;
}

bool RegistryHive::setValue(std::string_view key, std::string_view name, RegistryValue value) {
  // The name is tested first, so a bad one does not leave a newly created key behind.
  if (!isValidValueName(name) || !createKey(key)) return false;
  Values& values = find(key)->values;
  auto it = values.find(name);
  // Replacing keeps the old map entry: setting "NAME" over "Name" changes the value and leaves the
  // spelling "Name".
  if (it != values.end())
    it->second = std::move(value);
  else
    values.emplace(std::string(name), std::move(value));
  return true;
}

bool RegistryHive::deleteValue(std::string_view key, std::string_view name) {
  Key* found = find(key);
  if (!found) return false;
  auto it = found->values.find(name);
  if (it == found->values.end()) return false;
  found->values.erase(it);
  return true;
}

bool RegistryHive::deleteKey(std::string_view key) {
  if (key.empty()) return false;
  // "a\b\c" splits into the parent "a\b" and the name "c"; a path without '\' has the root as its
  // parent.
  size_t split = key.rfind('\\');
  Key* parent = split == std::string_view::npos ? &root_ : find(key.substr(0, split));
  if (!parent) return false;
  auto it = parent->subkeys.find(split == std::string_view::npos ? key : key.substr(split + 1));
  if (it == parent->subkeys.end()) return false;
  // The entry owns its key, so this frees the whole subtree.
  parent->subkeys.erase(it);
  return true;
}

void RegistryHive::exportTree(const Key& key, std::string& path, Hive hive, RegDocument& out) {
  // The root is left out when it has no values, so an empty hive gives no sections.
  if (!key.values.empty() || (key.subkeys.empty() && !path.empty())) {
    RegSection section;
    section.root = hive;
    section.key = path;
    for (const auto& [name, value] : key.values) section.entries.push_back({name, value, 0});
    out.sections.push_back(std::move(section));
  }
  // Depth-first with subkeys sorted by name: the order of the full paths (NoCaseLess).
  const size_t length = path.size();
  for (const auto& [name, subkey] : key.subkeys) {
    if (length > 0) path += '\\';
    path += name;
    exportTree(*subkey, path, hive, out);
    // All levels share one buffer, so it is cut back to this key's path before the next sibling is
    // appended.
    path.resize(length);
  }
}

RegDocument RegistryHive::exportKey(std::string_view key) const {
  RegDocument document;
  std::string path;
  // The path starts in its stored spelling, whatever case the caller used. A missing key gives an
  // empty document.
  if (const Key* found = find(key, &path)) exportTree(*found, path, hive_, document);
  return document;
}

void RegistryHive::apply(const RegSection& section) {
  if (section.remove) {
    // The result is ignored: removing a missing key is no error, and a removal of the root changes
    // nothing.
    deleteKey(section.key);
    return;
  }
  if (!createKey(section.key)) return;
  Values& values = find(section.key)->values;
  // Entries take effect in order, so the last of several with the same name decides.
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
