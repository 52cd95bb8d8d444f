// The hidraw backend against the kernel's own hidraw node, made through uhid where the
// machine has it: the same reads, writes and vanishing device as with a console.
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/UniqueFd.h"
#include "platform/hid/HidrawDevice.h"
#include "platform/hid/HidrawEnumeration.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::platform {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Ids no real device has, so that a console plugged into the machine is not taken instead.
constexpr uint16_t kVendor = 0x1D5A, kProduct = 0x4BFE;

bool send(int fd, const uhid_event& event) {
  return ::write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// The next event of the given type within a few seconds.
bool nextEvent(int fd, uint32_t type, uhid_event& event) {
  for (int i = 0; i < 100; ++i) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 5000) != 1) return false;
    if (::read(fd, &event, sizeof event) <= 0) return false;
    if (event.type == type) return true;
  }
  return false;
}

std::optional<HidInterface> findInterface() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::error_code ec;
    for (const HidInterface& candidate : enumerateHidInterfaces("/", ec)) {
      auto ids = readHidAttributes(candidate, ec);
      if (ids && ids->vendorId == kVendor && ids->productId == kProduct) return candidate;
    }
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

TEST(KernelHidraw, ReportsGoBothWaysAndTheDeviceVanishes) {
  UniqueFd uhid(::open("/dev/uhid", O_RDWR | O_CLOEXEC));
  if (!uhid) GTEST_SKIP() << "no /dev/uhid here (" << std::strerror(errno) << "): the kernel's hidraw is not tried";

  uhid_event create{};
  create.type = UHID_CREATE2;
  std::strncpy(reinterpret_cast<char*>(create.u.create2.name), "vxt uhid test", sizeof create.u.create2.name - 1);
  const auto& descriptor = console::kConsoleReportDescriptor;
  std::memcpy(create.u.create2.rd_data, descriptor.data(), descriptor.size());
  create.u.create2.rd_size = static_cast<uint16_t>(descriptor.size());
  create.u.create2.bus = BUS_USB;
  create.u.create2.vendor = kVendor;
  create.u.create2.product = kProduct;
  ASSERT_TRUE(send(uhid.get(), create)) << std::strerror(errno);
  uhid_event event{};
  ASSERT_TRUE(nextEvent(uhid.get(), UHID_START, event));

  const auto interface = findInterface();
  ASSERT_TRUE(interface) << "no hidraw node came for the uhid device";
  std::error_code ec;
  auto device = HidrawDevice::open(*interface, ec);
  ASSERT_TRUE(device) << interface->node << ": " << ec.message();
  EXPECT_EQ(device->caps().inputReportByteLength, 4);
  EXPECT_EQ(device->caps().outputReportByteLength, 5);

  uhid_event input{};
  input.type = UHID_INPUT2;
  const Bytes press = {0x80, 0x08, 0x04};
  std::memcpy(input.u.input2.data, press.data(), press.size());
  input.u.input2.size = static_cast<uint16_t>(press.size());
  ASSERT_TRUE(send(uhid.get(), input));
  Bytes buffer(1024);
  ASSERT_EQ(device->read(buffer, 5s, ec), 4u) << ec.message();
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0x00, 0x80, 0x08, 0x04}));

  // uhid hands the device the report as hidraw took it, report number first.
  const Bytes start = {0x00, 0x30, 0x00, 0x00, 0x00};
  auto writer = std::thread([&] { EXPECT_FALSE(device->write(start, 5s)); });
  ASSERT_TRUE(nextEvent(uhid.get(), UHID_OUTPUT, event));
  writer.join();
  EXPECT_EQ(Bytes(event.u.output.data, event.u.output.data + event.u.output.size), start);
  EXPECT_EQ(event.u.output.rtype, UHID_OUTPUT_REPORT);

  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  ASSERT_TRUE(send(uhid.get(), destroy));
  EXPECT_EQ(device->read(buffer, 5s, ec), 0u);
  EXPECT_EQ(ec, std::errc::no_such_device);
  EXPECT_EQ(device->write(start, 1s), std::errc::no_such_device);
}

}  // namespace
}  // namespace vxt::platform
