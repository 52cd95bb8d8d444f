#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace vxt::platform {

// A persistent file of fixed size mapped into every process that opens it
// (state that outlives the processes, unlike SharedBlock). Writers serialise
// with lock(); new files and grown tails read as zeros.
class MappedFile {
 public:
  static std::unique_ptr<MappedFile> open(const std::filesystem::path& path, size_t size, std::error_code& ec);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  void* data() const { return data_; }
  size_t size() const { return size_; }
  int descriptor() const { return fd_; }

  // Exclusive across processes and threads while the returned guard lives
  // (flock alone does not exclude threads sharing one descriptor).
  class Lock {
   public:
    explicit Lock(const MappedFile& file);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    std::unique_lock<std::mutex> threads_;
    int fd_;
  };
  Lock lock() const { return Lock(*this); }

 private:
  MappedFile(int fd, void* data, size_t size) : fd_(fd), data_(data), size_(size) {}
  int fd_;
  void* data_;
  size_t size_;
  mutable std::mutex threads_;
};

}  // namespace vxt::platform
