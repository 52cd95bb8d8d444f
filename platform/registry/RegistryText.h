#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryValue.h"

namespace vxt::platform {

// The text of a REGEDIT4 file: "REGEDIT4", then [key] sections with "name"=data lines.
//
// Strings are UTF-8 (REGEDIT4 itself is 8-bit, so multi-byte text is kept as bytes). The
// hex(1), hex(2) and hex(7) payloads are those same UTF-8 bytes, each string followed by a
// zero byte and a multi-string list by one more: REGEDIT4's 8-bit layout, not the UTF-16
// of later formats. A REG_SZ that a quoted string cannot carry (line breaks, zero bytes) is
// written as hex(1).
struct RegEntry {
  std::string name;                    // "" = the default value (@)
  std::optional<RegistryValue> value;  // nullopt: "name"=- removes the value
  int line = 0;
};

struct RegSection {
  std::optional<Hive> root;  // the root the section names, if any
  std::string key;           // normalised, relative to the root
  bool remove = false;       // [-key]: the key and its subkeys are removed
  std::vector<RegEntry> entries;
  int line = 0;
};

struct RegDocument {
  std::vector<RegSection> sections;
};

// source names the text in messages ("<source>:<line>: <problem>"). Text that is empty or
// blank is an empty document. Fails with ParseError (or UnsupportedRoot) and a message.
std::error_code parseRegText(std::string_view text, std::string_view source, RegDocument& out,
                             std::string* detail = nullptr);

// The text of a document whose entries all carry values and whose names are valid; lines
// end with '\n', long hex lists continue on further lines.
std::string formatRegText(const RegDocument& document);

}  // namespace vxt::platform
