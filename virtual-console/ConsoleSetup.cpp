#include "virtual-console/ConsoleSetup.h"

#include "api/DriverRegistration.h"
#include "platform/Daemon.h"
#include "platform/Registry.h"

namespace vxt::console {

namespace {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::filesystem::path driverModulePath() {
  std::filesystem::path programDir = platform::currentExecutable().parent_path();
  std::filesystem::path beside = programDir / "vxtusbaudio.so";
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (programDir / VXT_DRIVER_MODULE_INSTALLED).lexically_normal();
}

std::error_code registerDriver(const ConsoleTree& tree, std::string* detail) {
  platform::Registry registry(tree.userHive(), tree.machineHive());
  return registry.setValue(api::driverServerKey(), "",
                           platform::RegistryValue::string(driverModulePath().string()), platform::Hive::Machine,
                           detail);
}

std::string environmentText(const ConsoleTree& tree) {
  return "VXT_DEVICE_ROOT=" + shellQuoted(tree.root().string()) + "\n" +
         "VXT_REGISTRY_MACHINE=" + shellQuoted(tree.machineHive().string()) + "\n" +
         "VXT_REGISTRY_USER=" + shellQuoted(tree.userHive().string()) + "\n" +
         "export VXT_DEVICE_ROOT VXT_REGISTRY_MACHINE VXT_REGISTRY_USER\n";
}

}  // namespace vxt::console
