#include "platform/fuse/HidrawNode.h"

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/events/EventLoop.h"

namespace vxt::platform {

namespace {

constexpr size_t kQueueLength = 63;           // a ring of HIDRAW_BUFFER_SIZE (64) keeps one slot free
constexpr size_t kMaxReport = 16384;          // HID_MAX_BUFFER_SIZE
constexpr uint32_t kWriteTimer = 0x48494457;  // "HIDW"

bool isNumber(unsigned command, unsigned sizedCommand) { return _IOC_NR(command) == _IOC_NR(sizedCommand); }

// The lengths the kernel takes for a report it sends or asks for: a report number and data.
bool reportLengthOk(size_t size) { return size >= 2 && size <= kMaxReport; }

}  // namespace

HidrawNode::HidrawNode(EventLoop& loop, Identity identity, OutputHandler onOutput)
    : loop_(loop), identity_(std::move(identity)), onOutput_(std::move(onOutput)) {}

void HidrawNode::connect() {
  connected_ = true;
  ++instance_;
}

// Reports already queued stay readable: the kernel hands them out before EIO.
void HidrawNode::disconnect() {
  connected_ = false;
  for (auto& [id, f] : files_) {
    serve(f);
    wakePoller(f);
  }
  for (const DelayedWrite& w : delayed_) fuse_reply_err(w.req, ENODEV);
  delayed_.clear();
  loop_.killTimer(kWriteTimer);
}

// hid-core drops an input report shorter than the descriptor's ("Event data for report 0
// was too short"): no file gets it.
size_t HidrawNode::deliver(const std::vector<uint8_t>& report) {
  if (report.size() < identity_.inputLength) return 0;
  size_t taken = 0;
  for (auto& [id, f] : files_) {
    if (!alive(f) || f.queue.size() >= kQueueLength) continue;
    f.queue.push_back(report);
    ++taken;
    serve(f);
    wakePoller(f);
  }
  return taken;
}

size_t HidrawNode::readers() const {
  std::set<pid_t> openers;
  for (const auto& [id, f] : files_)
    if (alive(f)) openers.insert(f.opener);
  return openers.size();
}

void HidrawNode::failNextRead() {
  for (auto& [id, f] : files_) {
    if (!alive(f)) continue;
    f.failRead = true;
    serve(f);
    wakePoller(f);
  }
}

int HidrawNode::open(uint64_t file, pid_t opener) {
  if (!connected_) return ENODEV;
  files_[file] = File{instance_, opener, {}, {}, nullptr, false};
  return 0;
}

void HidrawNode::release(uint64_t file) {
  auto it = files_.find(file);
  if (it == files_.end()) return;
  if (it->second.pollHandle) fuse_pollhandle_destroy(it->second.pollHandle);
  files_.erase(it);
}

// Answers the oldest waiting read of f, if anything is there for it.
void HidrawNode::serve(File& f) {
  while (!f.reads.empty() && (f.failRead || !f.queue.empty() || !alive(f))) {
    const PendingRead r = f.reads.front();
    f.reads.pop_front();
    if (f.failRead || f.queue.empty()) {
      f.failRead = false;
      fuse_reply_err(r.req, EIO);
      continue;
    }
    const std::vector<uint8_t> report = std::move(f.queue.front());
    f.queue.pop_front();
    fuse_reply_buf(r.req, reinterpret_cast<const char*>(report.data()), std::min(r.size, report.size()));
  }
}

void HidrawNode::wakePoller(File& f) {
  if (!f.pollHandle) return;
  fuse_lowlevel_notify_poll(f.pollHandle);
  fuse_pollhandle_destroy(f.pollHandle);
  f.pollHandle = nullptr;
}

void HidrawNode::read(fuse_req_t req, uint64_t file, size_t size, bool nonBlocking) {
  auto it = files_.find(file);
  if (it == files_.end()) {
    fuse_reply_err(req, EBADF);
    return;
  }
  File& f = it->second;
  if (!alive(f) || f.failRead || !f.queue.empty()) {
    f.reads.push_front({req, size});
    serve(f);
    return;
  }
  if (nonBlocking) {
    fuse_reply_err(req, EAGAIN);
    return;
  }
  f.reads.push_back({req, size});
  fuse_req_interrupt_func(req, onInterrupt, this);
}

void HidrawNode::onInterrupt(fuse_req_t req, void* self) {
  for (auto& [id, f] : static_cast<HidrawNode*>(self)->files_) {
    auto it = std::find_if(f.reads.begin(), f.reads.end(), [req](const PendingRead& r) { return r.req == req; });
    if (it == f.reads.end()) continue;
    f.reads.erase(it);
    fuse_reply_err(req, EINTR);
    return;
  }
}

void HidrawNode::write(fuse_req_t req, uint64_t file, const char* data, size_t size) {
  auto it = files_.find(file);
  if (it == files_.end() || !alive(it->second)) {
    fuse_reply_err(req, it == files_.end() ? EBADF : ENODEV);
    return;
  }
  sendOutput(req, Reply::write, reinterpret_cast<const uint8_t*>(data), size);
}

// An output report by write or HIDIOCSOUTPUT: both go out on the interrupt endpoint.
void HidrawNode::sendOutput(fuse_req_t req, Reply reply, const uint8_t* bytes, size_t size) {
  if (!reportLengthOk(size)) {
    fuse_reply_err(req, EINVAL);
    return;
  }
  // usbhid leaves out a report number of 0: a device without numbered reports gets the data alone.
  std::vector<uint8_t> wire(bytes + (bytes[0] == 0 ? 1 : 0), bytes + size);
  if (writeDelay_.count() == 0) {
    onOutput_(wire);
    replySent(req, reply, bytes, size);
    return;
  }
  delayed_.push_back({req, reply, std::vector<uint8_t>(bytes, bytes + size), std::move(wire),
                      std::chrono::steady_clock::now() + writeDelay_});
  if (delayed_.size() == 1) loop_.setTimer(kWriteTimer, writeDelay_, [this](uint32_t) { finishDelayedWrites(); });
}

// A write answers the number of bytes taken; an ioctl that number too, and its buffer unchanged.
void HidrawNode::replySent(fuse_req_t req, Reply reply, const uint8_t* bytes, size_t size) {
  if (reply == Reply::write)
    fuse_reply_write(req, size);
  else
    fuse_reply_ioctl(req, static_cast<int>(size), bytes, size);
}

// GET_REPORT of a report of `length` data bytes: the console keeps no report state, so
// it answers zeros (its idle input), after the report number the caller gave.
void HidrawNode::replyReport(fuse_req_t req, const void* in, size_t size, size_t length) {
  if (!reportLengthOk(size)) {
    fuse_reply_err(req, EINVAL);
    return;
  }
  std::vector<uint8_t> answer(std::min(size, length + 1), 0);
  answer[0] = *static_cast<const uint8_t*>(in);
  fuse_reply_ioctl(req, static_cast<int>(answer.size()), answer.data(), answer.size());
}

void HidrawNode::finishDelayedWrites() {
  const auto now = std::chrono::steady_clock::now();
  while (!delayed_.empty() && delayed_.front().due <= now) {
    DelayedWrite w = std::move(delayed_.front());
    delayed_.pop_front();
    onOutput_(w.wire);
    replySent(w.req, w.reply, w.caller.data(), w.caller.size());
  }
  if (delayed_.empty()) loop_.killTimer(kWriteTimer);
}

// The strings of HIDIOCGRAWNAME and its kin: as much as fits, with the final NUL if it fits;
// the result is the number of bytes given.
void HidrawNode::replyString(fuse_req_t req, const std::string& text, size_t outSize) {
  const size_t length = std::min(text.size() + 1, outSize);
  fuse_reply_ioctl(req, static_cast<int>(length), text.c_str(), length);
}

// As the kernel's hidraw_ioctl: the three fixed calls, then, for type 'H', the report calls
// by number alone, then the read-only string calls; other types are EINVAL.
void HidrawNode::ioctl(fuse_req_t req, uint64_t file, unsigned command, const void* in, size_t inSize, size_t outSize) {
  auto it = files_.find(file);
  if (it == files_.end() || !alive(it->second)) {
    fuse_reply_err(req, it == files_.end() ? EBADF : ENODEV);
    return;
  }
  const std::vector<uint8_t>& descriptor = identity_.descriptor;
  if (command == HIDIOCGRDESCSIZE) {
    const int size = static_cast<int>(descriptor.size());
    fuse_reply_ioctl(req, 0, &size, sizeof size);
  } else if (command == HIDIOCGRDESC) {
    hidraw_report_descriptor answer{};
    answer.size = static_cast<uint32_t>(descriptor.size());
    std::copy(descriptor.begin(), descriptor.end(), answer.value);
    fuse_reply_ioctl(req, 0, &answer, sizeof answer.size + descriptor.size());
  } else if (command == HIDIOCGRAWINFO) {
    hidraw_devinfo info{identity_.bus, static_cast<int16_t>(identity_.vendorId),
                        static_cast<int16_t>(identity_.productId)};
    fuse_reply_ioctl(req, 0, &info, sizeof info);
  } else if (_IOC_TYPE(command) != 'H') {
    fuse_reply_err(req, EINVAL);
  } else if (isNumber(command, HIDIOCSFEATURE(0)) || isNumber(command, HIDIOCGFEATURE(0)) ||
             isNumber(command, HIDIOCSINPUT(0))) {
    // The console has neither feature reports nor a settable input report: it stalls the request.
    fuse_reply_err(req, reportLengthOk(inSize) ? EPIPE : EINVAL);
  } else if (isNumber(command, HIDIOCGINPUT(0))) {
    replyReport(req, in, inSize, identity_.inputLength);
  } else if (isNumber(command, HIDIOCGOUTPUT(0))) {
    replyReport(req, in, inSize, identity_.outputLength);
  } else if (isNumber(command, HIDIOCSOUTPUT(0))) {
    sendOutput(req, Reply::ioctl, static_cast<const uint8_t*>(in), inSize);
  } else if (_IOC_DIR(command) != _IOC_READ) {
    fuse_reply_err(req, EINVAL);
  } else if (isNumber(command, HIDIOCGRAWNAME(0))) {
    replyString(req, identity_.name, outSize);
  } else if (isNumber(command, HIDIOCGRAWPHYS(0))) {
    replyString(req, identity_.phys, outSize);
  } else if (isNumber(command, HIDIOCGRAWUNIQ(0))) {
    replyString(req, identity_.uniq, outSize);
  } else {
    fuse_reply_err(req, ENOTTY);
  }
}

void HidrawNode::poll(fuse_req_t req, uint64_t file, fuse_pollhandle* handle) {
  auto it = files_.find(file);
  if (it == files_.end()) {
    if (handle) fuse_pollhandle_destroy(handle);
    fuse_reply_err(req, EBADF);
    return;
  }
  File& f = it->second;
  if (handle) {
    if (f.pollHandle) fuse_pollhandle_destroy(f.pollHandle);
    f.pollHandle = handle;
  }
  unsigned events = POLLOUT | POLLWRNORM;  // hidraw is always writable
  if (!f.queue.empty() || f.failRead) events |= POLLIN | POLLRDNORM;
  if (!alive(f)) events |= POLLERR | POLLHUP;
  fuse_reply_poll(req, events);
}

}  // namespace vxt::platform
