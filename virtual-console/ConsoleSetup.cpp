/*
 * Leads programs to a virtual console through files and environment variables. writeAlsaConfig and
 * registerDriver store the settings in the console's tree: the ALSA configuration that names the
 * plugins, and the driver module's path in the machine hive. environmentText and pointAtConsole
 * give out the variables that lead to the console, the first as shell text for other programs, the
 * second in this process. Plugins and driver module share one lookup, beside the program first,
 * then in the installed module folder.
 */
#include "virtual-console/ConsoleSetup.h"

#include "api/DriverRegistration.h"
#include "platform/core/DeviceRoot.h"
#include "platform/process/Daemon.h"
#include "platform/process/Environment.h"
#include "platform/registry/HivePaths.h"
#include "platform/registry/Registry.h"

#include <fstream>

namespace vxt::console {

namespace {

// Inside single quotes the shell takes everything literally but the quote itself, so each quote
// closes the string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Read first, so that the system's own definitions (an installed card's) are there
// for ours to replace.
constexpr const char* kSystemAlsaConfig = "/usr/share/alsa/alsa.conf";

// A file of ours next to the program (a build tree), else in the installation's
// module folder relative to the program.
std::filesystem::path besideOrInstalled(const std::string& file) {
  std::filesystem::path programDir = platform::currentExecutable().parent_path();
  std::filesystem::path beside = programDir / file;
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  // Only the folder of the installed module path is used, and its file name gives way to `file`,
  // so plugins and driver module must be installed together. Any `..` is folded as text, without a
  // look at the disk, and the result may not exist.
  return (programDir / VXT_DRIVER_MODULE_INSTALLED).lexically_normal().parent_path() / file;
}

// A string of the ALSA configuration syntax.
std::string alsaQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The `!` replaces a definition of that name from an earlier file instead of merging with it. The
// CARD argument of voxtrel:CARD=0 arrives as $CARD. The PCM sits behind `plug`, which converts
// formats and rates that the console's own PCM does not take.
std::string alsaConfigText(const ConsoleTree& tree) {
  std::string args = "\t@args [ CARD ]\n\t@args.CARD { type string }\n";
  return "# Written by vxt-console: the console's card as its ALSA plugins.\n"
         "ctl_type.vxtconsole { lib " +
         alsaQuoted(besideOrInstalled("libasound_module_ctl_vxtconsole.so")) +
         " }\n"
         "pcm_type.vxtconsole { lib " +
         alsaQuoted(besideOrInstalled("libasound_module_pcm_vxtconsole.so")) +
         " }\n"
         "ctl.!voxtrel {\n" +
         args + "\ttype vxtconsole\n\tcard $CARD\n\tsocket " + alsaQuoted(tree.ctlSocket().string()) +
         "\n}\n"
         "pcm.!voxtrel {\n" +
         args + "\ttype plug\n\tslave.pcm {\n\t\ttype vxtconsole\n\t\tcard $CARD\n\t\tsocket " +
         alsaQuoted(tree.pcmSocket().string()) + "\n\t}\n}\n";
}

}  // namespace

std::filesystem::path driverModulePath() { return besideOrInstalled("vxtusbaudio.so"); }

std::error_code writeAlsaConfig(const ConsoleTree& tree) {
  std::ofstream out(tree.alsaConfig(), std::ios::trunc);
  out << alsaConfigText(tree);
  // Closing flushes the buffer, so the stream state tested next covers a failed open, write or
  // flush.
  out.close();
  return out ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::error_code registerDriver(const ConsoleTree& tree, std::string* detail) {
  platform::Registry registry(tree.userHive(), tree.machineHive());
  return registry.setValue(api::driverServerKey(), "", platform::RegistryValue::string(driverModulePath().string()),
                           platform::Hive::Machine, detail);
}

std::string alsaConfigPath(const ConsoleTree& tree) {
  return std::string(kSystemAlsaConfig) + ":" + tree.alsaConfig().string();
}

void pointAtConsole(const ConsoleTree& tree) {
  platform::setEnvironmentVariable(platform::kDeviceRootVariable, tree.root().string());
  platform::setEnvironmentVariable("ALSA_CONFIG_PATH", alsaConfigPath(tree));
}

std::optional<std::string> environmentText(const ConsoleTree& tree, bool virtualDevices) {
  const std::string console = tree.machineHive().string();
  const std::string installed = platform::installedMachineHivePath().string();
  // Both lists are ':'-separated, so no path in them may hold one.
  for (const std::string& path : {console, installed, tree.alsaConfig().string()})
    if (path.find(':') != std::string::npos) return std::nullopt;
  const std::string root = platform::kDeviceRootVariable;
  const std::string hives = platform::kMachineHivesVariable;
  // Gives NAME='value' on a line of its own. The export that follows lists names only, so a plain
  // POSIX shell can evaluate the text.
  const auto assignment = [](const std::string& name, const std::string& value) {
    return name + "=" + shellQuoted(value) + "\n";
  };
  if (!virtualDevices) return assignment(hives, console + ":" + installed) + "export " + hives + "\n";
  return assignment(root, tree.root().string()) + assignment(hives, console + ":" + installed) +
         assignment("ALSA_CONFIG_PATH", alsaConfigPath(tree)) + "export " + root + " " + hives + " ALSA_CONFIG_PATH\n";
}

}  // namespace vxt::console
