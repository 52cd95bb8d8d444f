#pragma once
#include <system_error>

namespace vxt::platform {

// Failures of the registry layer, beside the system's errno codes (file access).
enum class RegistryError {
  ParseError = 1,   // a hive or .reg file is not valid REGEDIT4 text
  FileTooLarge,     // a file above the size cap, read or about to be written
  InvalidKey,       // empty path component, control character, component too long
  InvalidName,      // a value name with a control character
  UnsupportedRoot,  // HKEY_CLASSES_ROOT and the other roots this build does not keep
  NotFound,         // key or value missing
  WrongType,        // the value exists with another type
  ValueExists,      // an add without overwrite found the value
  RootKey,          // the hive root itself cannot be deleted
};

const std::error_category& registryCategory();
std::error_code make_error_code(RegistryError error);

}  // namespace vxt::platform

template <>
struct std::is_error_code_enum<vxt::platform::RegistryError> : std::true_type {};
