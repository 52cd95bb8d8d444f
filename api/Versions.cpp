/*
 * Reads file versions from disk and starts a stored command line. Both version queries build a
 * path from systemDirectory() and hand it to packedVersionOf, so they report the file found there,
 * not the code that is running.
 */
#include "api/Versions.h"

#include "platform/core/SystemLog.h"
#include "platform/modules/InstallationLayout.h"
#include "platform/modules/ModuleResources.h"
#include "platform/process/Environment.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/process/VersionNote.h"
#include "product/ProductRegistry.h"

namespace vxt::api {

using product::readProductString;

namespace {

VXTRESULT packedVersionOf(const std::filesystem::path& file, uint32_t* version) {
  // A null pointer is the only failure reported: a file without a version note gives a default
  // FileVersion, packed, and still VXT_OK.
  if (!version) return VXT_E_INVALIDARG;
  *version = platform::packVersion(platform::readVersionNote(file).value_or(platform::FileVersion{}));
  return VXT_OK;
}

}  // namespace

std::filesystem::path systemDirectory() {
  // Looked up on every call, unlike the installed path below, which is worked out once and kept.
  if (std::optional<std::string> dir = platform::environmentVariable("VXT_SYSTEM_DIR")) return *dir;
  // Its address lies inside this module, which lets moduleFileOf find the file the code was loaded
  // from.
  static const char anchor = 0;
  static const std::filesystem::path installed =
      platform::installationLibDir(platform::moduleFileOf(&anchor)).value_or(VXT_INSTALL_LIBDIR);
  return installed;
}

std::filesystem::path driverFile() { return systemDirectory() / "velmora" / "vxtusbaudio.so"; }

std::filesystem::path installedLibraryFile() { return systemDirectory() / "libvxtapi.so.1"; }

VXTRESULT getDriverVersion(uint32_t* version) { return packedVersionOf(driverFile(), version); }

VXTRESULT getApiVersion(uint32_t* version) { return packedVersionOf(installedLibraryFile(), version); }

// The caller is told VXT_OK whatever happens; a start that failed is logged.
VXTRESULT popUpControlPanel() {
  auto commandLine = readProductString("cplFullPath");
  if (!commandLine) return VXT_OK;
  if (platform::LaunchResult started = platform::launchCommandLine(*commandLine); !started)
    platform::logWarning("the control panel (" + *commandLine + ") could not be started: " + started.error.message());
  return VXT_OK;
}

}  // namespace vxt::api
