#include "tools/vxtreg/Arguments.h"

#include <array>
#include <charconv>

#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryValue.h"

namespace vxt::tools {

using platform::equalsNoCase;
using platform::RegistryType;
using platform::RegistryValue;

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source, and runCommand could not print it.
const char* const kUsage =
    "Usage:\n"
    "  vxtreg query KEY [/v NAME | /ve] [--machine]\n"
    "  vxtreg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f] [--machine]\n"
    "  vxtreg delete KEY [/v NAME | /ve | /va] [/f] [--machine]\n"
    "  vxtreg import FILE [--machine]\n"
    "  vxtreg export KEY FILE [/y] [--machine]\n"
    "  vxtreg --help | --version\n"
    "\n"
    "KEY is a path below a hive root, e.g. \"Software\\Velmora Technologies\\Voxtrel\"; it may\n"
    "start with HKCU\\ or HKEY_CURRENT_USER\\ (the per-user hive, the default) or with HKLM\\ or\n"
    "HKEY_LOCAL_MACHINE\\ (the machine hive, as --machine).\n"
    "  /v NAME   the value NAME; /ve the default value; /va every value of the key\n"
    "  /t TYPE   REG_SZ (default), REG_EXPAND_SZ, REG_DWORD, REG_BINARY or REG_MULTI_SZ\n"
    "  /d DATA   text; a number for REG_DWORD (decimal or 0x hex); hex digits for\n"
    "            REG_BINARY (\"0a1b\"); strings separated by \\0 for REG_MULTI_SZ\n"
    "  /f        add: replace an existing value; delete: accepted, nothing is asked anyway\n"
    "  /y        export: replace an existing FILE\n"
    "import applies a REGEDIT4 file: keys that name a root go to that hive, the others to\n"
    "the per-user hive, or the machine hive with --machine. Without /v, /ve or /va, delete\n"
    "removes the key with its subkeys and add only creates the key.\n"
    "Hive files: $VXT_REGISTRY_USER (default ${XDG_CONFIG_HOME:-~/.config}/velmora/user.reg)\n"
    "and $VXT_REGISTRY_MACHINE (default the installation's <sysconfdir>/velmora/system.reg): a\n"
    "':'-separated list of up to 4 hive files, read as one hive, the first taking the writes.\n";

namespace {

struct OperationName {
  const char* name;
  Operation operation;
  size_t positionals;  // KEY and FILE operands
};
// Help and Version are absent because parseArguments answers them before it searches this table.
constexpr std::array<OperationName, 5> kOperations{{
    {"query", Operation::Query, 1},
    {"add", Operation::Add, 1},
    {"delete", Operation::Delete, 1},
    {"import", Operation::Import, 1},
    {"export", Operation::Export, 2},
}};

// Slash options ignore case, so /V equals /v, while --machine and --help are compared exactly.
bool isOption(const std::string& arg, const char* name) { return equalsNoCase(arg, name); }

// Any word starting with "--" counts as an option, so a misspelt one is reported as unknown. Slash
// words count only if listed, because an absolute path such as /tmp/a.reg must remain a FILE
// operand.
bool looksLikeOption(const std::string& arg) {
  if (arg.rfind("--", 0) == 0) return true;
  for (const char* name : {"/v", "/ve", "/va", "/t", "/d", "/f", "/y"})
    if (isOption(arg, name)) return true;
  return false;
}

// The operands of the command line before they are checked together.
struct Raw {
  bool machine = false;
  // Optional, so that an option left out can be told from one given with an empty operand; add
  // without a value name refuses even an empty /d.
  std::optional<std::string> type;
  std::optional<std::string> data;
};

// Options that take an operand store it; the others set a flag. false: unknown or misplaced.
bool parseOption(const std::vector<std::string>& args, size_t& i, Arguments& out, Raw& raw, std::string& error) {
  const std::string& arg = args[i];
  auto operand = [&](std::optional<std::string>& target) {
    if (i + 1 == args.size()) {
      error = arg + " needs an operand";
      return false;
    }
    if (target) {
      error = arg + " given twice";
      return false;
    }
    target = args[++i];
    return true;
  };
  auto onlyFor = [&](std::initializer_list<Operation> operations) {
    for (Operation op : operations)
      if (op == out.operation) return true;
    error = arg + " is not an option of this command";
    return false;
  };
  if (arg == "--machine") {
    raw.machine = true;
    return true;
  }
  if (isOption(arg, "/v"))
    return onlyFor({Operation::Query, Operation::Add, Operation::Delete}) && operand(out.valueName);
  if (isOption(arg, "/ve")) {
    if (!onlyFor({Operation::Query, Operation::Add, Operation::Delete})) return false;
    if (out.valueName) {
      error = "/v and /ve exclude each other";
      return false;
    }
    out.valueName = "";
    return true;
  }
  if (isOption(arg, "/va")) {
    out.allValues = true;
    return onlyFor({Operation::Delete});
  }
  if (isOption(arg, "/t")) return onlyFor({Operation::Add}) && operand(raw.type);
  if (isOption(arg, "/d")) return onlyFor({Operation::Add}) && operand(raw.data);
  if (isOption(arg, "/f")) {
    out.force = true;
    return onlyFor({Operation::Add, Operation::Delete});
  }
  if (isOption(arg, "/y")) {
    out.overwriteFile = true;
    return onlyFor({Operation::Export});
  }
  error = "unknown option " + arg;
  return false;
}

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return uint8_t(c - '0');
  if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
  return std::nullopt;
}

// Builds the value for add from the /d text, which is empty when /d was left out. Empty data is
// valid for every type: an empty string, the number 0, no bytes or no strings.
std::optional<RegistryValue> parseData(RegistryType type, const std::string& data, std::string& error) {
  switch (type) {
    case RegistryType::Sz:
      return RegistryValue::string(data);
    case RegistryType::ExpandSz:
      return RegistryValue::expandString(data);
    case RegistryType::Dword: {
      if (data.empty()) return RegistryValue::dword(0);
      // The prefix counts only with something after it. A bare "0x" is read as decimal, stops at
      // the x and is refused below.
      bool hex = data.size() > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X');
      const char* first = data.data() + (hex ? 2 : 0);
      const char* last = data.data() + data.size();
      uint32_t number = 0;
      auto [end, ec] = std::from_chars(first, last, number, hex ? 16 : 10);
      // Both tests are needed: 4294967296 sets ec as out of range, while "12a" parses as 12 and is
      // caught only because end stops before the last character. "0x1F" gives 31.
      if (ec != std::errc() || end != last) {
        error = "REG_DWORD data must be a number from 0 to 4294967295 (decimal or 0x hex): " + data;
        return std::nullopt;
      }
      return RegistryValue::dword(uint32_t(number));
    }
    case RegistryType::Binary: {
      std::vector<uint8_t> bytes;
      for (size_t i = 0; i + 1 < data.size(); i += 2) {
        auto high = hexDigit(data[i]), low = hexDigit(data[i + 1]);
        if (!high || !low) break;
        bytes.push_back(uint8_t(*high << 4 | *low));
      }
      // One test covers both faults. A bad digit ends the loop early, and an odd length leaves a
      // digit over: "0a1" yields one byte, and 2 is not 3. "0a1b" yields 0x0A and 0x1B.
      if (bytes.size() * 2 != data.size()) {
        error = "REG_BINARY data must be pairs of hexadecimal digits: " + data;
        return std::nullopt;
      }
      return RegistryValue::binary(std::move(bytes));
    }
    case RegistryType::MultiSz: {
      std::vector<std::string> strings;
      // The loop below would turn empty data into a list holding one empty string instead of an
      // empty list.
      if (data.empty()) return RegistryValue::multiString(std::move(strings));
      size_t start = 0;
      while (true) {
        // The separator is the two characters backslash and 0, not a NUL byte, hence the step of
        // 2. "a\0b" gives "a" and "b"; a trailing separator adds an empty last string.
        size_t end = data.find("\\0", start);
        strings.push_back(data.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
      }
      return RegistryValue::multiString(std::move(strings));
    }
  }
  return std::nullopt;
}

bool resolveKey(const std::string& text, bool machine, Arguments& out, std::string& error) {
  platform::RootedKey rooted;
  std::error_code ec = platform::splitRootedKey(text, rooted);
  if (ec == platform::RegistryError::UnsupportedRoot) {
    error = "only HKCU (HKEY_CURRENT_USER) and HKLM (HKEY_LOCAL_MACHINE) are kept: " + text;
    return false;
  }
  if (ec) {
    error = "invalid key name: " + text;
    return false;
  }
  // A key without a root has no hive set, which never equals User, so --machine is accepted there,
  // as it is beside an HKLM root.
  if (rooted.hive == platform::Hive::User && machine) {
    error = "--machine contradicts the key's root: " + text;
    return false;
  }
  // A root in the key decides; --machine only chooses for a key without one.
  out.hive = rooted.hive.value_or(machine ? platform::Hive::Machine : platform::Hive::User);
  out.key = std::move(rooted.path);
  return true;
}

// Runs after all words are read, since these rules span several options whose order is free. For
// add it also fills out.value.
bool checkCombination(const Raw& raw, Arguments& out, std::string& error) {
  if (out.valueName && !platform::isValidValueName(*out.valueName)) {
    error = "invalid value name: " + *out.valueName;
    return false;
  }
  if (out.operation == Operation::Delete && out.allValues && out.valueName) {
    error = "/va excludes /v and /ve";
    return false;
  }
  if (out.operation != Operation::Add) return true;
  auto type = platform::registryTypeFromName(raw.type.value_or("REG_SZ"));
  if (!type) {
    // Reading raw.type relies on the default REG_SZ being a known name: only a type the user gave
    // can get here.
    error = "unknown type " + *raw.type + " (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ)";
    return false;
  }
  if (!out.valueName) {
    // Without a value name, add creates just the key, so a type or data would have nowhere to go.
    if (raw.type || raw.data) error = "/t and /d need /v NAME or /ve";
    return !raw.type && !raw.data;
  }
  out.value = parseData(*type, raw.data.value_or(""), error);
  return out.value.has_value();
}

}  // namespace

bool parseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error) {
  out = Arguments();
  if (args.empty()) {
    error = "no command given";
    return false;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "/?") return true;
  if (args[0] == "--version") {
    out.operation = Operation::Version;
    return true;
  }
  const OperationName* operation = nullptr;
  for (const auto& candidate : kOperations)
    if (equalsNoCase(args[0], candidate.name)) operation = &candidate;
  if (!operation) {
    error = "unknown command " + args[0];
    return false;
  }
  out.operation = operation->operation;
  std::vector<std::string> positionals;
  Raw raw;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      out = Arguments();
      return true;
    }
    if (looksLikeOption(arg)) {
      if (!parseOption(args, i, out, raw, error)) return false;
    } else {
      positionals.push_back(arg);
    }
  }
  if (positionals.size() != operation->positionals) {
    error = std::string(operation->name) + " takes " +
            (operation->positionals == 2          ? "KEY and FILE"
             : out.operation == Operation::Import ? "FILE"
                                                  : "KEY");
    return false;
  }
  if (out.operation == Operation::Import) {
    out.file = positionals[0];
    out.hive = raw.machine ? platform::Hive::Machine : platform::Hive::User;
    return true;
  }
  if (!resolveKey(positionals[0], raw.machine, out, error)) return false;
  if (out.operation == Operation::Export) out.file = positionals[1];
  return checkCombination(raw, out, error);
}

}  // namespace vxt::tools
