/*
 * Gathers the about page's versions from the device API and a program file and the package name
 * from the registry, and formats them as lines of text.
 */
#include "cpl/AboutPage.h"

#include <cstdio>

#include "cpl/PanelConstants.h"
#include "cpl/RegistryString.h"
#include "platform/process/VersionNote.h"
#include "vxtapi.h"

namespace vxt::cpl {

AboutInfo ReadAboutInfo() {
  AboutInfo info;
  VXT_GetDriverVersion(&info.driverVersion);
  VXT_GetAPIVersion(&info.apiVersion);
  info.package = RegistryText(kProductKey, "Package");
  info.panelVersion = PanelVersionOf(RegistryText(kProductKey, "cplFullPath"));
  return info;
}

uint32_t PanelVersionOf(const std::string& path) {
  if (path.empty()) return 0;
  return platform::packVersion(platform::readVersionNote(path).value_or(platform::FileVersion{}));
}

std::string VersionLine(const char* prefix, uint32_t version) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%u.%u.%u.%u", version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF,
                version & 0xFF);
  return TextLine(prefix, digits);
}

std::string TextLine(const char* prefix, const std::string& text) { return std::string(prefix) + " : " + text; }

}  // namespace vxt::cpl
