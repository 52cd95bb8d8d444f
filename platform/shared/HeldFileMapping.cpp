#include "platform/shared/HeldFileMapping.h"

#include "platform/core/RuntimeDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <utility>

namespace vxt::platform {

namespace {

class NamedObjectCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "vxt.named-object"; }
  std::string message(int value) const override {
    switch (static_cast<NamedObjectError>(value)) {
      case NamedObjectError::NotRegularFile:
        return "named object file is not a regular file";
      case NamedObjectError::NotOwnedByUser:
        return "named object file belongs to another user";
      case NamedObjectError::InUseWithOtherSize:
        return "named object is in use with a different size";
      case NamedObjectError::UnknownFormat:
        return "named object is in use with an unknown format";
    }
    return "unknown named object error";
  }
};

std::error_code lastError() { return {errno, std::system_category()}; }

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::error_code openOwnRegularFile(const std::filesystem::path& path, int& fd) {
  // O_NOFOLLOW: a symlink in place of the file must not send us elsewhere.
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ELOOP || errno == EISDIR) return NamedObjectError::NotRegularFile;
    return lastError();
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return lastError();
  if (!S_ISREG(st.st_mode)) return NamedObjectError::NotRegularFile;
  if (st.st_uid != ::geteuid()) return NamedObjectError::NotOwnedByUser;
  return {};
}

std::error_code flockRetrying(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return lastError();
  }
  return {};
}

std::error_code resetToZeros(int fd, std::size_t size) {
  if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return lastError();
  return {};
}

std::error_code checkSize(int fd, std::size_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return lastError();
  if (static_cast<std::size_t>(st.st_size) != size) return NamedObjectError::InUseWithOtherSize;
  return {};
}

void* mapShared(int fd, std::size_t size, std::error_code& ec) {
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ec = lastError();
    return nullptr;
  }
  return data;
}

// The hold protocol. The invariant is: the file is reset and initialised only under an
// exclusive flock, and every process that has returned from open() holds a shared flock
// until it has unmapped. An exclusive lock can therefore never be granted while anyone
// uses the contents, and nobody can use them before they are initialised.
//
// flock's downgrade from exclusive to shared is not atomic (the kernel drops the exclusive
// lock, then queues for the shared one). A second opener may win the exclusive lock in
// that gap and reset the file once more; that is harmless, since the first opener has not
// returned yet and takes its shared lock only after the second one has downgraded too.
// Openers that fail the non-blocking exclusive attempt wait for a shared lock, i.e. until
// whoever is initialising has finished.
void* startAfresh(int fd, std::size_t size, const HeldFileMapping::Initialiser& initialise, std::error_code& ec) {
  if ((ec = resetToZeros(fd, size))) return nullptr;
  void* data = mapShared(fd, size, ec);
  if (!data) return nullptr;
  if (initialise) ec = initialise(data, size);
  if (!ec) ec = flockRetrying(fd, LOCK_SH);
  if (ec) {
    ::munmap(data, size);
    return nullptr;
  }
  return data;
}

void* join(int fd, std::size_t size, std::error_code& ec) {
  if ((ec = flockRetrying(fd, LOCK_SH))) return nullptr;
  if ((ec = checkSize(fd, size))) return nullptr;
  return mapShared(fd, size, ec);
}

}  // namespace

const std::error_category& namedObjectCategory() {
  static const NamedObjectCategory category;
  return category;
}

std::error_code make_error_code(NamedObjectError e) { return {static_cast<int>(e), namedObjectCategory()}; }

std::unique_ptr<HeldFileMapping> HeldFileMapping::open(std::string_view fileName, std::size_t size,
                                                       const Initialiser& initialise, std::error_code& ec) {
  ec.clear();
  if (size == 0 || !isPlainName(fileName)) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  const std::filesystem::path dir = runtimeDirectory(ec);
  if (ec) return nullptr;

  int rawFd = -1;
  ec = openOwnRegularFile(dir / std::string(fileName), rawFd);
  UniqueFd fd(rawFd);
  if (ec) return nullptr;

  const bool alone = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
  if (!alone && errno != EWOULDBLOCK) {
    ec = lastError();
    return nullptr;
  }
  void* data = alone ? startAfresh(fd.get(), size, initialise, ec) : join(fd.get(), size, ec);
  if (!data) return nullptr;
  return std::unique_ptr<HeldFileMapping>(new HeldFileMapping(std::move(fd), data, size, alone));
}

HeldFileMapping::~HeldFileMapping() {
  // Unmap before the hold goes: a later sole opener may reset the file.
  ::munmap(data_, size_);
}

}  // namespace vxt::platform
