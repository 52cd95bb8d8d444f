// vxt-skin-check FOLDER: loads a skin folder as the control panel does and prints the
// skin parser log. Exit status 0: empty log; 1: warnings only; 2: errors.
#include <cstdio>
#include <string>

#include "cpl/objects/SkinObjectRegistration.h"
#include "cpl/objects/SkinObjectTable.h"
#include "platform/process/ProgramOptions.h"
#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinLog.h"
#include "skin/manager/SkinManager.h"

namespace {

constexpr char kTitle[] = "Velmora Voxtrel Control Panel";
// 2 already means a skin with errors.
constexpr int kUsageStatus = 64;

// Prints every entry and answers as a user who tries the skin whenever that is offered.
class PrintingDialog : public vxt::skin::ParserLogDialog {
 public:
  vxt::skin::ParserLogResult Run(const vxt::skin::ParserLogModel& model, const std::string&,
                                 const std::string&) override {
    shown = true;
    const vxt::skin::SkinLogReference log;
    for (const vxt::skin::SkinLogEntry& entry : log->Entries()) {
      std::printf("%s (#%d) : %s\n", vxt::skin::ParserLogModel::LevelWord(entry.level), entry.code,
                  entry.message.c_str());
      if (!entry.extra.empty()) std::printf("    %s\n", entry.extra.c_str());
      if (entry.level == vxt::skin::kSkinLogError) errors = true;
    }
    std::printf("%s\n", model.TotalsLine().c_str());
    for (const vxt::skin::ParserLogButton& button : model.Buttons()) {
      if (button.visible && button.result == vxt::skin::ParserLogResult::TrySkinAnyway) return button.result;
    }
    return vxt::skin::ParserLogResult::Close;
  }
  bool shown = false;
  bool errors = false;
};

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
  PrintingDialog dialog;
  vxt::skin::CPXSkinManager* manager = vxt::skin::AcquireSkinManager();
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
  if (!dialog.shown) std::printf("Total log entries: 0 (0 errors, 0 warnings)\n");
  std::printf("Skin would become current: %s\n", current ? "yes" : "no");
  manager->Release();
  return !dialog.shown ? 0 : dialog.errors ? 2 : 1;
}
