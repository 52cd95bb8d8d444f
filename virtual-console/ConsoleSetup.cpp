#include "virtual-console/ConsoleSetup.h"

#include "api/DriverRegistration.h"
#include "platform/Daemon.h"
#include "platform/HivePaths.h"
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

std::optional<std::string> environmentText(const ConsoleTree& tree) {
  const std::string console = tree.machineHive().string();
  const std::string installed = platform::installedMachineHivePath().string();
  if (console.find(':') != std::string::npos || installed.find(':') != std::string::npos) return std::nullopt;
  return "VXT_DEVICE_ROOT=" + shellQuoted(tree.root().string()) + "\n" +
         "VXT_REGISTRY_MACHINE=" + shellQuoted(console + ":" + installed) + "\n" +
         "export VXT_DEVICE_ROOT VXT_REGISTRY_MACHINE\n";
}

}  // namespace vxt::console
