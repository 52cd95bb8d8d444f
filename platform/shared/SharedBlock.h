#pragma once
#include "platform/shared/HeldFileMapping.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace vxt::platform {

// A named block of memory shared by the processes of the user: the file
// <runtime>/<name>.shm, mapped MAP_SHARED. It is zero-filled whenever it is opened while no
// other process has it open, and keeps its contents for as long as any process does.
class SharedBlock {
 public:
  // name: a plain file name such as "{GUID}". Errors: std::errc::invalid_argument for an
  // empty size or a name with '/', NamedObjectError for a file that is not ours or is in use
  // with another size, errno codes for the rest.
  static std::unique_ptr<SharedBlock> open(std::string_view name, std::size_t size, std::error_code& ec);

  void* data() const { return file_->data(); }
  std::size_t size() const { return file_->size(); }
  // True when this open found no other holder and zero-filled the block.
  bool created() const { return file_->startedAfresh(); }

 private:
  explicit SharedBlock(std::unique_ptr<HeldFileMapping> file) : file_(std::move(file)) {}

  std::unique_ptr<HeldFileMapping> file_;
};

}  // namespace vxt::platform
