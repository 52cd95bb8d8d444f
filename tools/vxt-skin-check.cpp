// vxt-skin-check FOLDER: loads a skin folder as the control panel does and prints the
// skin parser log. Exit status 0: empty log; 1: warnings only; 2: errors.
#include <cstdio>
#include <string>

#include "cpl/objects/SkinObjectRegistration.h"
#include "cpl/objects/SkinObjectTable.h"
#include "platform/process/ProgramOptions.h"
#include "skin/manager/SkinManager.h"
#include "tools/common/PrintedParserLog.h"

namespace {

constexpr char kTitle[] = "Velmora Voxtrel Control Panel";
// 2 already means a skin with errors.
constexpr int kUsageStatus = 64;

}  // namespace

constexpr char kUsage[] =
    "usage: vxt-skin-check FOLDER\n"
    "       vxt-skin-check --help | --version\n"
    "Loads the skin in FOLDER as the control panel does and prints its parser log.\n"
    "Exit status: 0 empty log, 1 warnings only, 2 errors, 64 a wrong command line.\n";

int main(int argc, char** argv) {
  int status = 0;
  auto line = vxt::platform::parseCommandLine(argc, argv, {}, kUsage, VXT_FILE_VERSION, &status);
  if (!line) return status == 2 ? kUsageStatus : status;
  if (line->operands.size() != 1 || line->operands[0].empty()) {
    vxt::platform::commandLineError("vxt-skin-check", "give one skin folder");
    return kUsageStatus;
  }
  const std::string folder = line->operands[0];
  vxt::tools::PrintedParserLog dialog(stdout);
  const vxt::skin::SkinManagerReference manager(vxt::skin::AcquireSkinManager());
  manager->SetTitle(kTitle, "");
  manager->SetScriptFileName(vxt::cpl::kScriptFileName);
  manager->SetSkinPaletteFile(vxt::cpl::kPaletteFileName);
  manager->SetDefaultPaletteFile(vxt::cpl::kPaletteFileName);
  manager->SetParserLogDialog(&dialog);
  vxt::cpl::RegisterSkinObjects(*manager);
  // The folder is its own default and current skin, so no fallback is offered.
  manager->SetDefaultSkinFolder(folder);
  manager->SetCurrentSkinFolder(folder);

  const bool current = manager->LoadSkin(folder);
  if (!dialog.shown()) std::printf("Total log entries: 0 (0 errors, 0 warnings)\n");
  std::printf("Skin would become current: %s\n", current ? "yes" : "no");
  return !dialog.shown() ? 0 : dialog.errors() ? 2 : 1;
}
