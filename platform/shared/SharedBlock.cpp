#include "platform/shared/SharedBlock.h"

#include <string>

namespace vxt::platform {

std::unique_ptr<SharedBlock> SharedBlock::open(std::string_view name, std::size_t size, std::error_code& ec) {
  if (name.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  auto file = HeldFileMapping::open(std::string(name) + ".shm", size, {}, ec);
  if (!file) return nullptr;
  return std::unique_ptr<SharedBlock>(new SharedBlock(std::move(file)));
}

}  // namespace vxt::platform
