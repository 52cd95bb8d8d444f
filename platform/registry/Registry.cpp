/*
 * Reads and writes the registry through one user hive file and one or more machine hive files. A
 * call that names a key normalises the path and checks the value name, if one is given, so a bad
 * name is refused before a file is touched. Reads then work on parsed snapshots, while writes pass
 * a closure to the hive file's update. The lookup functions go through findValue, which tries the
 * user hive and then the machine hive with read. Machine layers are merged for reading, but a
 * write sees the front one alone.
 */
#include "platform/registry/Registry.h"

#include <span>

#include "platform/registry/HivePaths.h"
#include "platform/registry/RegistryError.h"

namespace vxt::platform {

namespace {

// The return converts the enumerator to a std::error_code through make_error_code, which the
// is_error_code_enum specialisation enables.
std::error_code invalid(RegistryError error, std::string* detail, const std::string& what) {
  if (detail) *detail = what;
  return error;
}

// Checks the key (and the value name, if any) and gives the normalised key.
std::error_code checkNames(std::string_view key, const std::string_view* name, std::string& path, std::string* detail) {
  // One trailing '\' is accepted and dropped, so "Software\" and "Software" give the same path.
  auto normalised = normaliseKeyPath(key);
  if (!normalised) return invalid(RegistryError::InvalidKey, detail, "invalid key name: " + std::string(key));
  if (name && !isValidValueName(*name))
    return invalid(RegistryError::InvalidName, detail, "invalid value name: " + std::string(*name));
  // Set after both checks have passed, so a refused name leaves the caller's path as it was.
  path = std::move(*normalised);
  return {};
}

std::error_code notFound(std::string* detail, const std::string& what) {
  return invalid(RegistryError::NotFound, detail, what);
}

}  // namespace

Registry::Registry(std::filesystem::path userHive, std::filesystem::path machineHive,
                   std::chrono::milliseconds lockWait)
    : Registry(std::move(userHive), std::vector<std::filesystem::path>{std::move(machineHive)}, lockWait) {}

Registry::Registry(std::filesystem::path userHive, const std::vector<std::filesystem::path>& machineLayers,
                   std::chrono::milliseconds lockWait)
    : user_(std::move(userHive), Hive::User, lockWait) {
  // The order is kept because file(Hive::Machine) returns front(), which makes the first layer the
  // one that is written. With an empty list front() would be undefined.
  for (const auto& layer : machineLayers) machine_.emplace_back(layer, Hive::Machine, lockWait);
}

Registry Registry::fromEnvironment(std::chrono::milliseconds lockWait) {
  return Registry(userHivePath(), machineHivePaths(), lockWait);
}

const std::filesystem::path& Registry::hivePath(Hive hive) const { return file(hive).path(); }

std::optional<RegistryValue> Registry::findValue(std::string_view key, std::string_view name,
                                                 size_t bufferBytes) const {
  for (Hive hive : {Hive::User, Hive::Machine}) {
    // A placeholder: read assigns its output on success alone.
    RegistryValue value = RegistryValue::dword(0);
    // Every error moves the search on, whether the value is missing or the file cannot be read, so
    // the caller cannot tell these cases apart.
    if (read(key, name, hive, value)) continue;
    // With bufferBytes 4, a user value of 10 bytes is passed over and a machine value of 4 bytes
    // is returned.
    if (value.dataSize() <= bufferBytes) return value;
  }
  return std::nullopt;
}

std::optional<RegistryValue> Registry::lookup(std::string_view key, std::string_view name, RegistryType type,
                                              size_t bufferBytes) const {
  auto value = findValue(key, name, bufferBytes);
  // The type is checked after the hive has been chosen, unlike the size. A string in the user hive
  // therefore hides a dword of the same name in the machine hive, and lookupDword finds nothing.
  if (!value || value->type() != type) return std::nullopt;
  return value;
}

std::optional<std::string> Registry::lookupString(std::string_view key, std::string_view name,
                                                  size_t bufferBytes) const {
  auto value = lookup(key, name, RegistryType::Sz, bufferBytes);
  if (!value) return std::nullopt;
  return value->text();
}

std::optional<uint32_t> Registry::lookupDword(std::string_view key, std::string_view name) const {
  auto value = lookup(key, name, RegistryType::Dword);
  if (!value) return std::nullopt;
  return value->number();
}

// A value of the layers (an earlier one's winning, as in the merged hive) or of the one file.
std::error_code Registry::read(std::string_view key, std::string_view name, Hive hive, RegistryValue& out,
                               std::string* detail) const {
  std::string path;
  if (auto ec = checkNames(key, &name, path, detail)) return ec;
  // The single user file is viewed as a span of one, so both hives share the loops below.
  const std::span<const HiveFile> files = hive == Hive::Machine ? std::span(machine_) : std::span(&user_, 1);
  // A layer that cannot be read makes the hive unreadable, as its merge would.
  std::vector<std::shared_ptr<const RegistryHive>> layers;
  // The snapshots are all taken before the search, so a value in the first layer is not returned
  // when the second layer fails to load.
  for (const HiveFile& file : files) {
    std::error_code ec;
    layers.push_back(file.snapshot(ec, detail));
    if (ec) return ec;
  }
  for (const auto& layer : layers) {
    if (const RegistryValue* value = layer->findValue(path, name)) {
      // Copied out because the pointer refers into a snapshot that `layers` may be the last to
      // hold.
      out = *value;
      return {};
    }
  }
  return notFound(detail, "no value \"" + std::string(name) + "\" in " + path);
}

std::error_code Registry::subkeys(std::string_view key, Hive hive, std::vector<std::string>& out,
                                  std::string* detail) const {
  std::string path;
  if (auto ec = checkNames(key, nullptr, path, detail)) return ec;
  std::error_code ec;
  std::shared_ptr<const RegistryHive> loaded = snapshot(hive, ec, detail);
  if (ec) return ec;
  // RegistryHive::subkeys gives an empty list for a missing key and for a childless one, so the
  // missing key has to be told apart here. The root exists even in an empty hive.
  if (!loaded->hasKey(path)) return notFound(detail, "no key " + path);
  out = loaded->subkeys(path);
  return {};
}

std::error_code Registry::values(std::string_view key, Hive hive, std::vector<RegistryHive::NamedValue>& out,
                                 std::string* detail) const {
  std::string path;
  if (auto ec = checkNames(key, nullptr, path, detail)) return ec;
  std::error_code ec;
  std::shared_ptr<const RegistryHive> loaded = snapshot(hive, ec, detail);
  if (ec) return ec;
  if (!loaded->hasKey(path)) return notFound(detail, "no key " + path);
  out = loaded->values(path);
  return {};
}

std::shared_ptr<const RegistryHive> Registry::snapshot(Hive hive, std::error_code& ec, std::string* detail) const {
  // A single file can hand out its own parse; several layers need a new merged hive for each call.
  if (hive == Hive::User || machine_.size() == 1) return file(hive).snapshot(ec, detail);
  auto merged = std::make_shared<RegistryHive>(Hive::Machine);
  ec = loadMachineLayers(*merged, detail);
  // Callers must test ec before they use the pointer.
  if (ec) return nullptr;
  return merged;
}

std::error_code Registry::load(Hive hive, RegistryHive& out, std::string* detail) const {
  if (hive == Hive::Machine && machine_.size() > 1) return loadMachineLayers(out, detail);
  return file(hive).load(out, detail);
}

std::error_code Registry::loadMachineLayers(RegistryHive& out, std::string* detail) const {
  RegistryHive merged(Hive::Machine);
  // Layers are applied last to first, so earlier ones overwrite later ones. If the first holds x=1
  // and the second x=2 and y=3, the merge ends with x=1 and y=3.
  for (auto layer = machine_.rbegin(); layer != machine_.rend(); ++layer) {
    RegistryHive loaded(Hive::Machine);
    if (auto ec = layer->load(loaded, detail)) return ec;
    // An export lists the keys and values that exist, without removals, so a layer can add or
    // override but cannot hide what a later layer holds.
    for (const RegSection& section : loaded.exportKey("").sections) merged.apply(section);
  }
  // Reached when every layer has loaded; on an error `out` stays unchanged.
  out = std::move(merged);
  return {};
}

std::error_code Registry::setValue(std::string_view key, std::string_view name, const RegistryValue& value, Hive hive,
                                   std::string* detail) {
  std::string path;
  if (auto ec = checkNames(key, &name, path, detail)) return ec;
  return update(
      hive,
      [&](RegistryHive& h) {
        // The result can be ignored because checkNames has already applied the rules that setValue
        // checks.
        h.setValue(path, name, value);
        return std::error_code();
      },
      detail);
}

std::error_code Registry::createKey(std::string_view key, Hive hive, std::string* detail) {
  std::string path;
  if (auto ec = checkNames(key, nullptr, path, detail)) return ec;
  return update(
      hive,
      [&](RegistryHive& h) {
        h.createKey(path);
        return std::error_code();
      },
      detail);
}

std::error_code Registry::deleteValue(std::string_view key, std::string_view name, Hive hive, std::string* detail) {
  std::string path;
  if (auto ec = checkNames(key, &name, path, detail)) return ec;
  return update(
      hive,
      [&](RegistryHive& h) {
        // A missing value is returned as an error, which makes the update write nothing.
        if (h.deleteValue(path, name)) return std::error_code();
        return notFound(detail, "no value \"" + std::string(name) + "\" in " + path);
      },
      detail);
}

std::error_code Registry::deleteKey(std::string_view key, Hive hive, std::string* detail) {
  std::string path;
  if (auto ec = checkNames(key, nullptr, path, detail)) return ec;
  // Tested on the normalised path, so "" and "\" both end here. Without it the hive's own refusal
  // to delete its root would be reported as NotFound.
  if (path.empty()) return invalid(RegistryError::RootKey, detail, "the root of a hive cannot be deleted");
  return update(
      hive,
      [&](RegistryHive& h) {
        if (h.deleteKey(path)) return std::error_code();
        return notFound(detail, "no key " + path);
      },
      detail);
}

// For the machine hive `change` gets the first layer, not the merge. A value held by a later layer
// alone is NotFound to deleteValue, and deleting one from the first layer can bring a later
// layer's value into view.
std::error_code Registry::update(Hive hive, const HiveFile::Change& change, std::string* detail) {
  return file(hive).update(change, detail);
}

}  // namespace vxt::platform
