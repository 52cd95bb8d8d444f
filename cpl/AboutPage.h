#pragma once

#include <cstdint>
#include <string>

namespace vxt::cpl {

// The about page's figures: the versions (packed a.b.c.d, one byte each, most
// significant first) and the installed package's name.
struct AboutInfo {
  uint32_t driverVersion = 0;
  uint32_t apiVersion = 0;
  uint32_t panelVersion = 0;
  std::string package;
};

// The device API's versions, the package from the registry and the version of the
// program that "cplFullPath" names.
AboutInfo ReadAboutInfo();

// The packed file version of `path`; 0 when it has none.
uint32_t PanelVersionOf(const std::string& path);

// "prefix : a.b.c.d" and "prefix : text".
std::string VersionLine(const char* prefix, uint32_t version);
std::string TextLine(const char* prefix, const std::string& text);

}  // namespace vxt::cpl
