#include "platform/files/MappedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace vxt::platform {

namespace {
std::error_code lastError() { return {errno, std::system_category()}; }
}  // namespace

std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path& path, size_t size, std::error_code& ec) {
  ec.clear();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    ec = lastError();
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ec = S_ISREG(st.st_mode) ? lastError() : std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return nullptr;
  }
  // Growing under the lock keeps two first openers from racing; a larger file
  // (a newer layout) is mapped only as far as we know it.
  ::flock(fd, LOCK_EX);
  if (static_cast<size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    ec = lastError();
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return nullptr;
  }
  ::flock(fd, LOCK_UN);
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ec = lastError();
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<MappedFile>(new MappedFile(fd, data, size));
}

MappedFile::~MappedFile() {
  ::munmap(data_, size_);
  ::close(fd_);
}

MappedFile::Lock::Lock(const MappedFile& file) : threads_(file.threads_), fd_(file.fd_) {
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

MappedFile::Lock::~Lock() { ::flock(fd_, LOCK_UN); }

}  // namespace vxt::platform
