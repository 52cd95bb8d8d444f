#include "api_e2e/support/VirtualConsoleFixture.h"
#include "api_e2e/support/ConsoleEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "api_e2e/support/ChildProgram.h"
#include "platform/hid/HidrawEnumeration.h"
#include "platform/shared/NamedMutex.h"
#include "platform/shared/SharedBlock.h"
#include "platform/usb/HidGadget.h"
#include "virtual-console/ConsoleDsp.h"
#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleRoot.h"

namespace vxt::test {

namespace {

const char* const kEnvironment[] = {"XDG_RUNTIME_DIR", "VXT_DEVICE_ROOT", "VXT_REGISTRY_MACHINE", "VXT_REGISTRY_USER",
                                    "ALSA_CONFIG_PATH"};

// Appends the low `bytes` bytes, least significant first: 0x1234 in two bytes gives 34 12.
void putLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string majorMinor(const platform::HidInterface& interface) {
  std::ifstream in(interface.sysDir / "dev");
  std::string text;
  std::getline(in, text);
  return text;
}

// The host has enumerated the console's USB device: usbhid made its hidraw node and udev
// has seen it (the node's permissions are udev's).
bool hostFoundTheConsole() {
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::error_code ec;
    for (const platform::HidInterface& candidate : platform::enumerateHidInterfaces("/", ec)) {
      auto ids = platform::readHidAttributes(candidate, ec);
      if (ids && ids->vendorId == console::kVendorId && ids->productId == console::kProductId &&
          std::filesystem::exists(std::filesystem::path("/run/udev/data") / ("c" + majorMinor(candidate))))
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

// "usb": the HID interface through configfs; "gadgetfs": the whole device through the
// gadget file system.
bool VirtualConsoleFixture::usbForm() {
  const char* form = std::getenv("VXT_TEST_CONSOLE_FORM");
  return form && (std::strcmp(form, "usb") == 0 || std::strcmp(form, "gadgetfs") == 0);
}

void VirtualConsoleFixture::SetUp() {
  if (usbForm() && platform::HidGadget::controllers().empty())
    GTEST_SKIP() << "no USB device controller for the console's USB form (the kernel lab has one: "
                    "tools/lab/lab.sh run lab)";
  runtime_ = makeTempDir("/tmp/vxt-e2e-run-XXXXXX");
  ASSERT_FALSE(runtime_.empty());
  ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  std::error_code ec;
  root_ = usbForm() ? console::defaultConsoleRoot(ec) : makeTempDir("/tmp/vxt-e2e-console-XXXXXX");
  ASSERT_FALSE(root_.empty()) << ec.message();
  std::vector<std::string> form;
  if (usbForm()) form.push_back("--usb");
  if (usbForm() && std::strcmp(std::getenv("VXT_TEST_CONSOLE_FORM"), "gadgetfs") == 0) form.push_back("--gadgetfs");
  std::vector<std::string> env{"env"}, start = startCommand();
  env.insert(env.end(), form.begin(), form.end());
  start.insert(start.end(), form.begin(), form.end());
  std::string text;
  ASSERT_EQ(console(env, &text), 0);
  applyEnvironment(text);
  isolateHives(root_);
  ASSERT_EQ(std::getenv("VXT_DEVICE_ROOT") ? std::getenv("VXT_DEVICE_ROOT") : "", usbForm() ? "" : root_.string());
  ASSERT_EQ(console(start), 0);
  started_ = true;
  if (usbForm()) {
    ASSERT_TRUE(hostFoundTheConsole()) << "the host did not enumerate the console's USB device";
  }
}

void VirtualConsoleFixture::TearDown() {
  if (started_) {
    EXPECT_EQ(console({"stop"}), 0);
  }
  for (const char* name : kEnvironment) ::unsetenv(name);
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  std::filesystem::remove_all(runtime_, ec);
}

int VirtualConsoleFixture::console(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv{VXT_CONSOLE};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--root");
  argv.push_back(root_.string());
  ProgramOutput result = runProgram(argv);
  if (out) *out = result.out;
  return result.exitCode.value_or(-1);
}

void VirtualConsoleFixture::press(const std::string& button) { EXPECT_EQ(console({"press", button}), 0) << button; }

// If the output is not valid JSON the object is empty, so its numbers read as 0.
QJsonObject VirtualConsoleFixture::state() {
  std::string out;
  EXPECT_EQ(console({"state", "--json"}, &out), 0);
  return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// The state is tested before the clock, so even a zero timeout gets one look.
bool VirtualConsoleFixture::waitForState(const std::function<bool(const QJsonObject&)>& ready,
                                         std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ready(state())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A USB device cannot see who has its host's node open; the start report tells it.
bool VirtualConsoleFixture::waitForDeviceOpened(int reports) {
  return waitForState([reports](const QJsonObject& s) {
    return (usbForm() || s["hidReaders"].toInt() == 1) && s["outputReports"].toInteger() == reports;
  });
}

int32_t VirtualConsoleFixture::item(const QJsonObject& state, int group, int index) {
  QJsonObject fx = state["effects"].toObject();
  QJsonArray items = fx[group == 16 ? "group16" : "group24"].toArray();
  // Goes through uint32_t so that an item printed unsigned keeps its bits: 4294967295 becomes -1.
  return static_cast<int32_t>(static_cast<uint32_t>(items[index].toInteger()));
}

int32_t VirtualConsoleFixture::gain(const QJsonObject& state, int element) {
  return static_cast<int32_t>(state["effects"].toObject()["gains"].toArray()[element].toInteger());
}

void VirtualConsoleFixture::presetItem(uint32_t group, uint32_t item, uint32_t value) {
  std::error_code ec;
  auto dsp = console::ConsoleDsp::open(root_, ec);
  ASSERT_TRUE(dsp) << ec.message();
  ASSERT_TRUE(dsp->writeItem(group, item, value));
}

void VirtualConsoleFixture::presetGain(uint32_t element, int32_t value) {
  std::error_code ec;
  auto dsp = console::ConsoleDsp::open(root_, ec);
  ASSERT_TRUE(dsp) << ec.message();
  // Gains are written as a whole set, so the current ones are read first and the others keep their
  // values. `element` must be below kGainCount.
  std::array<int32_t, console::ConsoleDsp::kGainCount> gains{};
  ASSERT_TRUE(dsp->readGains(gains));
  gains[element] = value;
  ASSERT_TRUE(dsp->writeGains(gains));
}

platform::Registry VirtualConsoleFixture::registry() const { return platform::Registry::fromEnvironment(); }

void VirtualConsoleFixture::setProductValue(const std::string& name, const platform::RegistryValue& value) {
  platform::Registry r = registry();
  std::string detail;
  // setValue returns an error code, which is false on success.
  ASSERT_FALSE(r.setValue(kProductKey, name, value, platform::Hive::User, &detail)) << detail;
}

std::optional<uint32_t> VirtualConsoleFixture::productDword(const std::string& name) const {
  return registry().lookupDword(kProductKey, name);
}

std::filesystem::path VirtualConsoleFixture::writeWav(const std::string& name, uint32_t samplesPerSecond,
                                                      uint16_t channels, uint16_t bitsPerSample, uint32_t bytes) {
  uint16_t blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8-byte chunk header: 44 header bytes plus the samples, less
  // 8. For 16-bit stereo at 48000 Hz the block is 4 bytes and the byte rate 192000.
  putLE(wav, 36 + bytes, 4);
  wav += "WAVEfmt ";
  putLE(wav, 16, 4);
  putLE(wav, 1, 2);
  putLE(wav, channels, 2);
  putLE(wav, samplesPerSecond, 4);
  putLE(wav, samplesPerSecond * blockAlign, 4);
  putLE(wav, blockAlign, 2);
  putLE(wav, bitsPerSample, 2);
  wav += "data";
  putLE(wav, bytes, 4);
  // The low byte of i * 7 runs 0, 7, 14 up to 252, then 3, and repeats after 256 bytes.
  for (uint32_t i = 0; i < bytes; ++i) wav += static_cast<char>(i * 7);
  std::filesystem::path path = root_ / name;
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(path, std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
  return path;
}

BlockView::BlockView() {
  std::error_code ec;
  mutex_ = platform::NamedMutex::open(api::kMutexName, ec);
  EXPECT_TRUE(mutex_) << ec.message();
  block_ = platform::SharedBlock::open(api::kSectionName, sizeof(api::SharedState), ec);
  EXPECT_TRUE(block_) << ec.message();
}

// Defined here because the header only forward-declares the two classes that the unique_ptr
// members delete.
BlockView::~BlockView() = default;

void BlockView::holdOnceReady(const std::function<bool(const api::SharedState&)>& ready,
                              std::chrono::milliseconds hold) {
  if (!mutex_ || !block_) return;
  for (;;) {
    {
      platform::NamedMutexGuard guard(*mutex_, std::chrono::milliseconds(5000));
      ASSERT_TRUE(guard.owns());
      if (ready(*static_cast<const api::SharedState*>(block_->data()))) {
        std::this_thread::sleep_for(hold);
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));  // lets the waiting process in
  }
}

// Returns a copy, so the caller can examine it after the mutex is released; a view that failed to
// open returns a zeroed state.
api::SharedState BlockView::read() {
  api::SharedState copy{};
  if (!mutex_ || !block_) return copy;
  platform::NamedMutexGuard guard(*mutex_, std::chrono::milliseconds(5000));
  EXPECT_TRUE(guard.owns());
  std::memcpy(&copy, block_->data(), sizeof copy);
  return copy;
}

// `change` edits the mapped block in place with the mutex held, and is not called if the mutex
// cannot be had within five seconds.
void BlockView::update(const std::function<void(api::SharedState&)>& change) {
  if (!mutex_ || !block_) return;
  platform::NamedMutexGuard guard(*mutex_, std::chrono::milliseconds(5000));
  ASSERT_TRUE(guard.owns());
  change(*static_cast<api::SharedState*>(block_->data()));
}

}  // namespace vxt::test
