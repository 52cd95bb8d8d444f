/*
 * Lets RegistryError values travel as std::error_code: make_error_code pairs the number with one
 * shared category object, which turns it into text on request.
 */
#include "platform/registry/RegistryError.h"

#include <string>

namespace vxt::platform {

namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "registry"; }
  std::string message(int value) const override {
    switch (static_cast<RegistryError>(value)) {
      case RegistryError::ParseError:
        return "not a valid REGEDIT4 file";
      case RegistryError::FileTooLarge:
        return "file too large";
      case RegistryError::InvalidKey:
        return "invalid key name";
      case RegistryError::InvalidName:
        return "invalid value name";
      case RegistryError::UnsupportedRoot:
        return "unsupported registry root";
      case RegistryError::NotFound:
        return "key or value not found";
      case RegistryError::WrongType:
        return "value has another type";
      case RegistryError::ValueExists:
        return "value already exists";
      case RegistryError::RootKey:
        return "the root of a hive cannot be deleted";
    }
    // Reached for a number outside the enumeration, such as 0, since an error_code can carry any
    // int with this category.
    return "registry error";
  }
};

}  // namespace

const std::error_category& registryCategory() {
  // Categories compare by address, so one static object has to serve every code, or equal errors
  // would compare unequal.
  static const Category category;
  return category;
}

std::error_code make_error_code(RegistryError error) { return {static_cast<int>(error), registryCategory()}; }

}  // namespace vxt::platform
