#include "tools/vxtreg/Commands.h"

#include <cstdio>
#include <filesystem>

#include "platform/files/FileContents.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryText.h"

namespace vxt::tools {

using platform::Hive;
using platform::RegistryError;
using platform::RegistryHive;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

// Read and write for the owner only, as exported values may be private.
constexpr mode_t kExportMode = 0600;

int failure(std::ostream& err, const std::string& what) {
  err << "vxtreg: " << what << "\n";
  return 1;
}

// The detail is preferred because it can name the key or file; the code's general message is used
// only when no detail was set.
int failure(std::ostream& err, std::error_code ec, const std::string& detail) {
  return failure(err, detail.empty() ? ec.message() : detail);
}

// An empty key means the hive root, shown without a trailing backslash.
std::string fullKey(Hive hive, const std::string& key) {
  std::string full(platform::hiveRootName(hive));
  if (!key.empty()) full += "\\" + key;
  return full;
}

// Gives data in a form that /d accepts: the byte 0x0a prints as "0A", the number 31 as "0x1f", and
// the strings "a" and "b" as "a\0b" with a literal backslash and zero.
std::string displayData(const RegistryValue& value) {
  static const char digits[] = "0123456789ABCDEF";
  switch (value.type()) {
    case RegistryType::Sz:
    case RegistryType::ExpandSz:
      return value.text();
    case RegistryType::Dword: {
      char number[16];
      std::snprintf(number, sizeof number, "0x%x", value.number());
      return number;
    }
    case RegistryType::Binary: {
      std::string hex;
      for (uint8_t byte : value.bytes()) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
      }
      return hex;
    }
    case RegistryType::MultiSz: {
      std::string joined;
      for (size_t i = 0; i < value.strings().size(); ++i) joined += (i ? "\\0" : "") + value.strings()[i];
      return joined;
    }
  }
  return {};
}

void printValue(std::ostream& out, const std::string& name, const RegistryValue& value) {
  out << "    " << (name.empty() ? "(Default)" : name) << "    " << platform::registryTypeName(value.type()) << "    "
      << displayData(value) << "\n";
}

int query(const Arguments& args, const platform::Registry& registry, std::ostream& out, std::ostream& err) {
  std::string detail;
  RegistryHive hive(args.hive);
  if (auto ec = registry.load(args.hive, hive, &detail)) return failure(err, ec, detail);
  // Tested first so that a missing key is an error and not an empty listing.
  if (!hive.hasKey(args.key)) return failure(err, "no key " + fullKey(args.hive, args.key));
  if (args.valueName) {
    const RegistryValue* value = hive.findValue(args.key, *args.valueName);
    if (!value) return failure(err, "no value \"" + *args.valueName + "\" in " + fullKey(args.hive, args.key));
    out << fullKey(args.hive, args.key) << "\n";
    printValue(out, *args.valueName, *value);
    return 0;
  }
  out << fullKey(args.hive, args.key) << "\n";
  for (const auto& named : hive.values(args.key)) printValue(out, named.name, named.value);
  std::vector<std::string> subkeys = hive.subkeys(args.key);
  // The blank line sets subkeys apart from values and is left out when there are none.
  if (!subkeys.empty()) out << "\n";
  // Below the hive root there is no parent path, so joining would put a stray backslash before the
  // name.
  for (const auto& name : subkeys) out << fullKey(args.hive, args.key.empty() ? name : args.key + "\\" + name) << "\n";
  return 0;
}

int add(const Arguments& args, platform::Registry& registry, std::ostream& err) {
  std::string detail;
  if (!args.valueName) {
    if (auto ec = registry.createKey(args.key, args.hive, &detail)) return failure(err, ec, detail);
    return 0;
  }
  auto ec = registry.update(
      args.hive,
      [&](RegistryHive& hive) {
        if (!args.force && hive.findValue(args.key, *args.valueName)) {
          detail = "the value \"" + *args.valueName + "\" exists in " + fullKey(args.hive, args.key) +
                   "; use /f to replace it";
          return std::error_code(RegistryError::ValueExists);
        }
        hive.setValue(args.key, *args.valueName, *args.value);
        return std::error_code();
      },
      &detail);
  return ec ? failure(err, ec, detail) : 0;
}

int remove(const Arguments& args, platform::Registry& registry, std::ostream& err) {
  std::string detail;
  std::error_code ec;
  if (args.allValues) {
    ec = registry.update(
        args.hive,
        [&](RegistryHive& hive) {
          if (!hive.hasKey(args.key)) {
            detail = "no key " + fullKey(args.hive, args.key);
            return std::error_code(RegistryError::NotFound);
          }
          for (const auto& named : hive.values(args.key)) hive.deleteValue(args.key, named.name);
          return std::error_code();
        },
        &detail);
  } else if (args.valueName) {
    ec = registry.deleteValue(args.key, *args.valueName, args.hive, &detail);
  } else {
    ec = registry.deleteKey(args.key, args.hive, &detail);
  }
  return ec ? failure(err, ec, detail) : 0;
}

int importFile(const Arguments& args, platform::Registry& registry, std::ostream& err) {
  std::string text;
  std::error_code ec = platform::readFileLimited(args.file, platform::HiveFile::kMaxBytes, text);
  if (ec) return failure(err, "cannot read " + args.file + ": " + ec.message());
  platform::RegDocument document;
  std::string detail;
  if ((ec = platform::parseRegText(text, args.file, document, &detail))) return failure(err, ec, detail);
  for (Hive hive : {Hive::User, Hive::Machine}) {
    std::vector<const platform::RegSection*> sections;
    for (const auto& section : document.sections)
      if (section.root.value_or(args.hive) == hive) sections.push_back(&section);
    if (sections.empty()) continue;
    ec = registry.update(
        hive,
        [&](RegistryHive& target) {
          for (const auto* section : sections) target.apply(*section);
          return std::error_code();
        },
        &detail);
    if (ec) return failure(err, ec, detail);
  }
  return 0;
}

int exportKey(const Arguments& args, const platform::Registry& registry, std::ostream& err) {
  std::string detail;
  RegistryHive hive(args.hive);
  if (auto ec = registry.load(args.hive, hive, &detail)) return failure(err, ec, detail);
  if (!hive.hasKey(args.key)) return failure(err, "no key " + fullKey(args.hive, args.key));
  std::error_code exists;
  // The overload with an error code does not throw. If the lookup itself fails it returns false,
  // and the write below reports any trouble with the path.
  if (!args.overwriteFile && std::filesystem::exists(args.file, exists))
    return failure(err, args.file + " exists; use /y to replace it");
  std::string text = platform::formatRegText(hive.exportKey(args.key));
  if (auto ec = platform::replaceFileAtomically(args.file, text, kExportMode))
    return failure(err, "cannot write " + args.file + ": " + ec.message());
  return 0;
}

}  // namespace

int runCommand(const Arguments& args, platform::Registry& registry, std::ostream& out, std::ostream& err) {
  switch (args.operation) {
    case Operation::Help:
      out << kUsage;
      return 0;
    case Operation::Version:
      break;  // answered by main, which knows the program's version
    case Operation::Query:
      return query(args, registry, out, err);
    case Operation::Add:
      return add(args, registry, err);
    case Operation::Delete:
      return remove(args, registry, err);
    case Operation::Import:
      return importFile(args, registry, err);
    case Operation::Export:
      return exportKey(args, registry, err);
  }
  return 1;
}

}  // namespace vxt::tools
