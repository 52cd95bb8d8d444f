#include "applet/GenericApplet.h"

#include <cstring>

#include "platform/modules/ModuleResources.h"
#include "platform/process/ProcessLauncher.h"
#include "product/ProductRegistry.h"

namespace vxt::applet {

namespace {

// The buffer the stored command line is read into, terminator included.
constexpr size_t kCommandLineBytes = 255;

// The process-wide instance that CPlApplet talks to.
GenericApplet theApplet;

void copyText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size - 1);
}

}  // namespace

int32_t GenericApplet::DblClk(CPLHWND, intptr_t, intptr_t) {
  // Split into arguments and started without a shell: the stored value names a
  // program and its arguments, nothing else. A failed start is not reported.
  if (auto commandLine = product::readProductString("cplFullPath", kCommandLineBytes))
    platform::launchCommandLine(*commandLine);
  return 0;
}

int32_t GenericApplet::NewInquire(intptr_t applet, NEWCPLINFOA& info) {
  CplApplet::NewInquire(applet, info);
  info.hIcon = platform::loadIconResource(platform::moduleFileOf(&theApplet), kIconResource);
  copyText(info.szName, sizeof info.szName, kName);
  copyText(info.szInfo, sizeof info.szInfo, kInfo);
  return 0;
}

}  // namespace vxt::applet
