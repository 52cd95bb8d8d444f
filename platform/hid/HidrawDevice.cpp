#include "platform/hid/HidrawDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>

#include <cstring>
#include <thread>

#include "platform/core/QuietThread.h"
#include "platform/hid/HidError.h"

namespace vxt::platform {

namespace {

using Clock = std::chrono::steady_clock;

// udev usually fixes a new node's permissions within a few tens of milliseconds.
constexpr int kOpenAttempts = 10;
constexpr std::chrono::milliseconds kOpenRetryDelay{30};
constexpr std::chrono::milliseconds kWakeRepeat{1};

std::error_code lastError() { return {errno, std::system_category()}; }

bool isTransient(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::permission_denied ||
         ec == std::errc::operation_not_permitted || ec == std::errc::resource_unavailable_try_again;
}

std::error_code openNode(const std::filesystem::path& node, UniqueFd& out) {
  UniqueFd fd(::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return lastError();
  out = std::move(fd);
  return {};
}

Clock::time_point deadlineAfter(std::chrono::milliseconds timeout) {
  return timeout.count() < 0 ? Clock::time_point::max() : Clock::now() + timeout;
}

int pollTimeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

bool takesWakeSignal() {
  sigset_t blocked;
  return ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0 && !::sigismember(&blocked, HidrawDevice::wakeSignal());
}

bool gone(short revents, short wanted) { return !(revents & wanted) && (revents & (POLLHUP | POLLERR | POLLNVAL)); }

}  // namespace

HidrawDevice::HidrawDevice(UniqueFd fd, UniqueFd wake, const HidCaps& caps)
    : fd_(std::move(fd)), wake_(std::move(wake)), caps_(caps) {}

HidrawDevice::~HidrawDevice() {
  stop();
  {
    std::lock_guard lock(writeMutex_);
    quitting_ = true;
  }
  writeChanged_.notify_all();
  if (writer_.joinable()) writer_.join();
}

std::error_code HidrawDevice::probe(const HidInterface& interface) {
  UniqueFd fd;
  return openNode(interface.node, fd);
}

std::unique_ptr<HidrawDevice> HidrawDevice::open(const HidInterface& interface, std::error_code& ec) {
  const auto caps = readHidCaps(interface, ec);
  if (!caps) return nullptr;
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake) {
    ec = lastError();
    return nullptr;
  }
  UniqueFd fd;
  for (int attempt = 1;; ++attempt) {
    ec = openNode(interface.node, fd);
    if (!ec) break;
    if (attempt == kOpenAttempts || !isTransient(ec)) return nullptr;
    std::this_thread::sleep_for(kOpenRetryDelay);
  }
  return std::unique_ptr<HidrawDevice>(new HidrawDevice(std::move(fd), std::move(wake), *caps));
}

std::error_code HidrawDevice::waitFor(short events, Clock::time_point deadline, short& revents) {
  for (;;) {
    pollfd fds[] = {{fd_.get(), events, 0}, {wake_.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, pollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (fds[1].revents) return std::make_error_code(std::errc::operation_canceled);
    if (ready == 0) return std::make_error_code(std::errc::timed_out);
    revents = fds[0].revents;
    return {};
  }
}

std::error_code HidrawDevice::failure(int error) {
  if (error == ENODEV || error == ENOTCONN) return std::make_error_code(std::errc::no_such_device);
  pollfd pfd{fd_.get(), 0, 0};
  if (::poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
    return std::make_error_code(std::errc::no_such_device);
  return {error, std::system_category()};
}

std::size_t HidrawDevice::read(std::span<uint8_t> buffer, std::chrono::milliseconds timeout, std::error_code& ec) {
  const std::size_t offset = caps_.usesReportIds ? 0 : 1;
  if (buffer.size() <= offset) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return 0;
  }
  const std::span<uint8_t> into = buffer.subspan(offset);
  ec.clear();
  const std::size_t n =
      timeout.count() < 0 && takesWakeSignal() ? readBlocking(into, ec) : readPolled(into, timeout, ec);
  if (ec) return 0;
  if (offset) buffer[0] = 0;
  return n + offset;
}

std::size_t HidrawDevice::readBlocking(std::span<uint8_t> into, std::error_code& ec) {
  {
    std::lock_guard lock(readerMutex_);
    if (!blocking_) {
      const int flags = ::fcntl(fd_.get(), F_GETFL);
      if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ec = lastError();
        return 0;
      }
      blocking_ = true;
    }
    if (stopped_) {
      ec = std::make_error_code(std::errc::operation_canceled);
      return 0;
    }
    reader_ = ::pthread_self();
    readerInKernel_ = true;
  }
  ssize_t n;
  do n = ::read(fd_.get(), into.data(), into.size());
  while (n < 0 && errno == EINTR && !stopped_);
  const int error = errno;
  {
    std::lock_guard lock(readerMutex_);
    readerInKernel_ = false;
  }
  readerLeft_.notify_all();
  if (stopped_)
    ec = std::make_error_code(std::errc::operation_canceled);
  else if (n < 0)
    ec = failure(error);
  else if (n == 0)
    ec = std::make_error_code(std::errc::no_such_device);  // end of file: the device went away
  return ec ? 0 : static_cast<std::size_t>(n);
}

std::size_t HidrawDevice::readPolled(std::span<uint8_t> into, std::chrono::milliseconds timeout, std::error_code& ec) {
  const auto deadline = deadlineAfter(timeout);
  for (;;) {
    short revents = 0;
    if ((ec = waitFor(POLLIN, deadline, revents))) return 0;
    if (gone(revents, POLLIN)) break;
    const ssize_t n = ::read(fd_.get(), into.data(), into.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      ec = failure(errno);
      return 0;
    }
    if (n == 0) break;  // end of file: the device went away
    return static_cast<std::size_t>(n);
  }
  ec = std::make_error_code(std::errc::no_such_device);
  return 0;
}

std::error_code HidrawDevice::write(std::span<const uint8_t> report, std::chrono::milliseconds timeout) {
  if (report.empty()) return std::make_error_code(std::errc::invalid_argument);
  if (!caps_.usesReportIds && report[0] != 0) return HidError::BadReportId;
  std::unique_lock lock(writeMutex_);
  if (writing_) return std::make_error_code(std::errc::device_or_resource_busy);
  if (!writer_.joinable()) writer_ = startQuietThread([this] { writerThread(); });
  job_.emplace(report.begin(), report.end());
  writing_ = true;
  writeChanged_.notify_all();
  const auto done = [this] { return !writing_; };
  if (timeout.count() < 0)
    writeChanged_.wait(lock, done);
  else if (!writeChanged_.wait_for(lock, timeout, done))
    return std::make_error_code(std::errc::timed_out);
  return written_;
}

void HidrawDevice::writerThread() {
  std::unique_lock lock(writeMutex_);
  for (;;) {
    writeChanged_.wait(lock, [this] { return job_ || quitting_; });
    if (!job_) return;
    std::vector<uint8_t> report = std::move(*job_);
    job_.reset();
    lock.unlock();
    std::error_code ec = writeNow(report);
    lock.lock();
    written_ = ec;
    writing_ = false;
    writeChanged_.notify_all();
  }
}

// The kernel takes the report number in byte 0, 0 for a device without numbered reports.
std::error_code HidrawDevice::writeNow(const std::vector<uint8_t>& report) {
  for (;;) {
    short revents = 0;
    if (auto ec = waitFor(POLLOUT, Clock::time_point::max(), revents)) return ec;
    if (gone(revents, POLLOUT)) return std::make_error_code(std::errc::no_such_device);
    const ssize_t n = ::write(fd_.get(), report.data(), report.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return failure(errno);
    }
    if (static_cast<std::size_t>(n) != report.size()) return std::make_error_code(std::errc::io_error);
    return {};
  }
}

void HidrawDevice::stop() {
  stopped_ = true;
  ::eventfd_write(wake_.get(), 1);
  std::unique_lock lock(readerMutex_);
  // A signal that comes just before the reader enters the kernel's read is lost: it is
  // sent again until the reader has left.
  while (readerInKernel_) {
    ::pthread_kill(reader_, wakeSignal());
    readerLeft_.wait_for(lock, kWakeRepeat);
  }
}

int HidrawDevice::wakeSignal() {
  static const int number = [] {
    const int wake = SIGRTMAX - 3;
    struct sigaction action {};
    action.sa_handler = [](int) {};
    ::sigemptyset(&action.sa_mask);
    ::sigaction(wake, &action, nullptr);
    return wake;
  }();
  return number;
}

}  // namespace vxt::platform
