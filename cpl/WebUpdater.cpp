#include "cpl/WebUpdater.h"

#include "cpl/RegistryString.h"
#include "platform/process/ProcessLauncher.h"

namespace vxt::cpl {
namespace {

constexpr const char* kUpdaterKey = "Software\\Dravenna\\WebUpdater";
constexpr const char* kUpdaterProductKey = "Software\\Dravenna\\WebUpdater\\Voxtrel";
constexpr const char* kUpdaterProgram = "pxWebUpdater";

}  // namespace

std::vector<std::string> WebUpdaterArguments() {
  // The folder is stored without a trailing separator; the program adds it.
  return {RegistryText(kUpdaterKey, "msgPath") + "/" + kUpdaterProgram, RegistryText(kUpdaterProductKey, "ftpserver"),
          RegistryText(kUpdaterProductKey, "ftppath")};
}

void StartWebUpdater() { platform::launchProcess(WebUpdaterArguments()); }

}  // namespace vxt::cpl
