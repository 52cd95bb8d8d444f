#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fuse/DeviceNode.h"

namespace vxt::platform {

class EventLoop;

// A hidraw node on the device folder, with the kernel's rules for a device without numbered
// reports: every open file has its own queue of input reports (63; a full queue drops new
// reports for that file; a report shorter than the descriptor's is dropped, as hid-core
// drops it), a read takes one report cut to the caller's buffer, without an
// id byte; a write carries the report number in byte 0 and reaches the device without it
// when it is 0, as usbhid sends it. Once the device is unplugged its files stay dead, even
// after a new plug: reads hand out what was queued, then EIO; writes and ioctls ENODEV;
// poll POLLERR|POLLHUP.
//
// FUSE cannot give the kernel's answer in two points: an ioctl cannot read the caller's
// input of an _IOR call, so HIDIOCGRDESC returns the whole descriptor with its size,
// whatever size the caller asked for; and the calls the kernel answers itself for a
// regular file (FIONREAD, FIOQSIZE, FIGETBSZ, FS_IOC_*) never reach the node.
class HidrawNode final : public DeviceNode {
 public:
  struct Identity {
    std::vector<uint8_t> descriptor;
    uint32_t bus;
    uint16_t vendorId;
    uint16_t productId;
    std::string name;
    std::string phys;
    std::string uniq;  // the USB serial number
    // Data bytes of the input and the output report (the descriptor's, without an id).
    size_t inputLength;
    size_t outputLength;
  };
  using OutputHandler = std::function<void(const std::vector<uint8_t>& wire)>;

  HidrawNode(EventLoop& loop, Identity identity, OutputHandler onOutput);

  // A new device instance appears / the present one goes away.
  void connect();
  void disconnect();
  // Queues an input report as the device sends it (no id byte) for every open file of
  // the present device, unless it is shorter than the descriptor's; the number of files
  // that took it.
  size_t deliver(const std::vector<uint8_t>& report);
  // The threads that have the present device open (a process opens it from one).
  size_t readers() const;
  // The next read of every open file fails with EIO, as a transfer error would.
  void failNextRead();
  // The device takes each output report only after `delay` (0: at once).
  void setWriteDelay(std::chrono::milliseconds delay) { writeDelay_ = delay; }

  int open(uint64_t file, pid_t opener) override;
  void release(uint64_t file) override;
  void read(fuse_req_t req, uint64_t file, size_t size, bool nonBlocking) override;
  void write(fuse_req_t req, uint64_t file, const char* data, size_t size) override;
  void ioctl(fuse_req_t req, uint64_t file, unsigned command, const void* in, size_t inSize, size_t outSize) override;
  void poll(fuse_req_t req, uint64_t file, fuse_pollhandle* handle) override;

 private:
  struct PendingRead {
    fuse_req_t req;
    size_t size;
  };
  struct File {
    uint64_t instance;
    pid_t opener;
    std::deque<std::vector<uint8_t>> queue;
    std::deque<PendingRead> reads;
    fuse_pollhandle* pollHandle = nullptr;
    bool failRead = false;
  };
  enum class Reply { write, ioctl };
  struct DelayedWrite {
    fuse_req_t req;
    Reply reply;
    std::vector<uint8_t> caller;
    std::vector<uint8_t> wire;
    std::chrono::steady_clock::time_point due;
  };

  bool alive(const File& f) const { return connected_ && f.instance == instance_; }
  void serve(File& f);
  void wakePoller(File& f);
  void replyString(fuse_req_t req, const std::string& text, size_t outSize);
  void replyReport(fuse_req_t req, const void* in, size_t size, size_t length);
  void sendOutput(fuse_req_t req, Reply reply, const uint8_t* bytes, size_t size);
  static void replySent(fuse_req_t req, Reply reply, const uint8_t* bytes, size_t size);
  void finishDelayedWrites();
  static void onInterrupt(fuse_req_t req, void* self);

  EventLoop& loop_;
  Identity identity_;
  OutputHandler onOutput_;
  bool connected_ = false;
  uint64_t instance_ = 0;
  std::map<uint64_t, File> files_;
  std::chrono::milliseconds writeDelay_{0};
  std::deque<DelayedWrite> delayed_;
};

}  // namespace vxt::platform
