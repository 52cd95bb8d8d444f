#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryValue.h"

namespace vxt::tools {

enum class Operation { Help, Version, Query, Add, Delete, Import, Export };

// A vxtreg command line, checked: the key split from its root, the hive chosen.
struct Arguments {
  Operation operation = Operation::Help;
  platform::Hive hive = platform::Hive::User;    // --machine or the key's root; import: for
                                                 // the keys of the file that name no root
  std::string key;                               // below the hive root
  std::optional<std::string> valueName;          // /v NAME, or "" for /ve
  bool allValues = false;                        // /va
  std::optional<platform::RegistryValue> value;  // add with /v or /ve: from /t and /d
  bool force = false;                            // /f
  bool overwriteFile = false;                    // /y
  std::string file;
};

// false with a message for people on a bad command line.
bool parseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error);

extern const char* const kUsage;

}  // namespace vxt::tools
