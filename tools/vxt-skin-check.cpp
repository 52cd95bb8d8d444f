// vxt-skin-check FOLDER: loads a skin folder as the control panel does and prints the
// skin parser log. Exit status 0: empty log; 1: warnings only; 2: errors.
#include <cstdio>
#include <string>

#include "cpl/SkinObjectRegistration.h"
#include "cpl/SkinObjectTable.h"
#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinManager.h"

namespace {

constexpr char kTitle[] = "Velmora Voxtrel Control Panel";

// Prints every entry and answers as a user who tries the skin whenever that is offered.
class PrintingDialog : public vxt::ParserLogDialog {
public:
  vxt::ParserLogResult Run(const vxt::ParserLogModel& model, const std::string&, const std::string&) override {
    shown = true;
    const vxt::SkinLogReference log;
    for (const vxt::SkinLogEntry& entry : log->Entries()) {
      std::printf("%s (#%d) : %s\n", vxt::ParserLogModel::LevelWord(entry.level), entry.code, entry.message.c_str());
      if (!entry.extra.empty()) std::printf("    %s\n", entry.extra.c_str());
      if (entry.level == vxt::kSkinLogError) errors = true;
    }
    std::printf("%s\n", model.TotalsLine().c_str());
    for (const vxt::ParserLogButton& button : model.Buttons()) {
      if (button.visible && button.result == vxt::ParserLogResult::TrySkinAnyway) return button.result;
    }
    return vxt::ParserLogResult::Close;
  }
  bool shown = false;
  bool errors = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: vxt-skin-check FOLDER\n");
    return 64;
  }
  PrintingDialog dialog;
  vxt::CPXSkinManager* manager = vxt::AcquireSkinManager();
  manager->SetTitle(kTitle, "");
  manager->SetScriptFileName(vxt::cpl::kScriptFileName);
  manager->SetSkinPaletteFile(vxt::cpl::kPaletteFileName);
  manager->SetDefaultPaletteFile(vxt::cpl::kPaletteFileName);
  manager->SetParserLogDialog(&dialog);
  vxt::cpl::RegisterSkinObjects(*manager);
  // The folder is its own default and current skin, so no fallback is offered.
  manager->SetDefaultSkinFolder(argv[1]);
  manager->SetCurrentSkinFolder(argv[1]);

  const bool current = manager->LoadSkin(argv[1]);
  if (!dialog.shown) std::printf("Total log entries: 0 (0 errors, 0 warnings)\n");
  std::printf("Skin would become current: %s\n", current ? "yes" : "no");
  manager->Release();
  return !dialog.shown ? 0 : dialog.errors ? 2 : 1;
}
