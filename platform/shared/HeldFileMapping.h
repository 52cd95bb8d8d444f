#pragma once
#include "platform/core/UniqueFd.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace vxt::platform {

// Failures of the named objects (shared block, mutex) that errno cannot name.
enum class NamedObjectError {
  NotRegularFile = 1,  // the name is taken by a symlink, folder or other non-regular file
  NotOwnedByUser,      // the file belongs to another user
  InUseWithOtherSize,  // other processes hold the file with a different size
  UnknownFormat,       // other processes hold the file with a content we do not know
};
const std::error_category& namedObjectCategory();
std::error_code make_error_code(NamedObjectError e);

// A file of the runtime folder, mapped MAP_SHARED for as long as this object lives. Its
// contents live exactly as long as some process holds it: every holder keeps a shared
// flock on the file, and the opener that finds no other holder starts it afresh (zero-filled,
// then `initialise` on the mapping) before any other opener can get at it.
class HeldFileMapping {
 public:
  // Runs only in the opener that starts the file afresh; a failure fails the open.
  using Initialiser = std::function<std::error_code(void* data, std::size_t size)>;

  // fileName: a plain name inside the runtime folder (no '/', not "." or ".."). The file
  // is created 0600. A file that already has holders must have exactly `size` bytes
  // (NamedObjectError::InUseWithOtherSize otherwise); with no holders any size is reset.
  static std::unique_ptr<HeldFileMapping> open(std::string_view fileName, std::size_t size,
                                               const Initialiser& initialise, std::error_code& ec);
  ~HeldFileMapping();  // unmaps, then drops the hold
  HeldFileMapping(const HeldFileMapping&) = delete;
  HeldFileMapping& operator=(const HeldFileMapping&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool startedAfresh() const { return startedAfresh_; }

 private:
  HeldFileMapping(UniqueFd fd, void* data, std::size_t size, bool startedAfresh)
      : fd_(std::move(fd)), data_(data), size_(size), startedAfresh_(startedAfresh) {}

  UniqueFd fd_;  // carries the flock; closed after the unmap
  void* data_;
  std::size_t size_;
  bool startedAfresh_;
};

}  // namespace vxt::platform

template <>
struct std::is_error_code_enum<vxt::platform::NamedObjectError> : std::true_type {};
