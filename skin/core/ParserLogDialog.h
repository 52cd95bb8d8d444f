#pragma once
#include <string>

namespace vxt::skin {

class ParserLogModel;

// What the user chose in the parser log; the values are fixed by the skin manager's protocol.
enum class ParserLogResult : int {
  NoEntries = 0,  // the log was empty, nothing was shown
  UseDefaultSkin = 1,
  UsePreviousSkin = 2,
  Close = 3,  // give up this skin; also closing the window
  TrySkinAnyway = 4,
};

// The "Skin Parser Log" window. The real one is a Qt dialog with its own modal loop;
// CPXSkinLog::ShowParserLog hands it the model and returns its answer.
class ParserLogDialog {
 public:
  virtual ~ParserLogDialog() = default;

  // Shows the model modally and returns the result of the button pressed, or
  // ParserLogResult::Close when the window is closed. An empty icon selects the
  // system's warning icon.
  virtual ParserLogResult Run(const ParserLogModel& model, const std::string& title, const std::string& icon) = 0;
};

}  // namespace vxt::skin
