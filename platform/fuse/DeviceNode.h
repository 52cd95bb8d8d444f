#pragma once
#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace vxt::platform {

// One device file served by DeviceFileSystem. Every call names the open file by the
// handle given to open; the node answers each request itself, at once or later (a
// blocking read waits for a report).
class DeviceNode {
 public:
  virtual ~DeviceNode() = default;
  // 0, or the errno that refuses the open; opener is the calling thread's id.
  virtual int open(uint64_t file, pid_t opener) = 0;
  virtual void release(uint64_t file) = 0;
  virtual void read(fuse_req_t req, uint64_t file, size_t size, bool nonBlocking) = 0;
  virtual void write(fuse_req_t req, uint64_t file, const char* data, size_t size) = 0;
  // A restricted ioctl: the kernel copied inSize bytes in and takes at most outSize back,
  // as the command's direction and size field say.
  virtual void ioctl(fuse_req_t req, uint64_t file, unsigned command, const void* in, size_t inSize,
                     size_t outSize) = 0;
  virtual void poll(fuse_req_t req, uint64_t file, fuse_pollhandle* handle) = 0;
};

}  // namespace vxt::platform
