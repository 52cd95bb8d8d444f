#pragma once
#include <gtest/gtest.h>

#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/SharedState.h"
#include "platform/registry/Registry.h"

namespace vxt::platform {
class NamedMutex;
class SharedBlock;
}  // namespace vxt::platform

namespace vxt::test {

// Each test gets its own runtime folder (XDG_RUNTIME_DIR, 0700) and a virtual console
// started in its own root, with the environment pointing every child at it as
// `vxt-console env` prints; the console is stopped at the end.
//
// With VXT_TEST_CONSOLE_FORM=usb the console is a real USB device instead
// (`vxt-console start --usb`, in the default root of the test's runtime folder): no device
// root is set, so the library finds the hidraw node usbhid made by its sysfs walk and sees
// plugging through udev. The test skips where there is no USB device controller.
class VirtualConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& root() const { return root_; }
  static bool usbForm();
  // How SetUp starts the console.
  virtual std::vector<std::string> startCommand() const { return {"start"}; }

  // vxt-console ARGS --root ROOT; its exit code (-1 when it did not end).
  int console(const std::vector<std::string>& args, std::string* out = nullptr);
  void press(const std::string& button);
  QJsonObject state();
  // Polls the console state until `ready` holds.
  bool waitForState(const std::function<bool(const QJsonObject&)>& ready,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The owner has the HID interface open and has sent its `reports`-th start report.
  bool waitForDeviceOpened(int reports);

  // The effect processor's items (group 16 or 24) and channel gains, as int32.
  static int32_t item(const QJsonObject& state, int group, int index);
  static int32_t gain(const QJsonObject& state, int element);
  // Sets the effect processor directly, as the device would hold it before any program.
  void presetItem(uint32_t group, uint32_t item, uint32_t value);
  void presetGain(uint32_t element, int32_t value);

  platform::Registry registry() const;
  void setProductValue(const std::string& name, const platform::RegistryValue& value);
  std::optional<uint32_t> productDword(const std::string& name) const;
  // A PCM WAV file with the canonical header and `bytes` bytes of samples.
  std::filesystem::path writeWav(const std::string& name, uint32_t samplesPerSecond, uint16_t channels,
                                 uint16_t bitsPerSample, uint32_t bytes);

 private:
  std::filesystem::path runtime_;
  std::filesystem::path root_;
  bool started_ = false;
};

// A look at the shared state block, taken under the shared mutex. Holding a view keeps
// the block alive, as any process that has it mapped does.
class BlockView {
 public:
  BlockView();
  ~BlockView();
  api::SharedState read();
  // Changes the block under the mutex, as a process would have left it.
  void update(const std::function<void(api::SharedState&)>& change);
  // Takes the mutex as soon as `ready` holds for the block, and keeps it for `hold`: the
  // next process to want it after the change that made `ready` true finds it taken.
  void holdOnceReady(const std::function<bool(const api::SharedState&)>& ready, std::chrono::milliseconds hold);

 private:
  std::unique_ptr<platform::NamedMutex> mutex_;
  std::unique_ptr<platform::SharedBlock> block_;
};

inline constexpr const char* kProductKey = "Software\\Velmora Technologies\\Voxtrel";
inline constexpr uint32_t kPanelMessage = 1280;  // the control panel's message number

}  // namespace vxt::test
