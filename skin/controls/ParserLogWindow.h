#pragma once
#include <string>

#include "skin/core/ParserLogDialog.h"

namespace vxt::skin {

// The "Skin Parser Log" window: a 600 x 340 dialog with the log lines, the extra
// information of the selected line, the totals and up to three buttons, run in its own
// event loop until a button is pressed or the window is closed. It reopens where it was
// left (saved under its title, without an application name).
class CPXParserLogWindow : public ParserLogDialog {
 public:
  static constexpr char kObjectName[] = "SkinParserLog";

  ParserLogResult Run(const ParserLogModel& model, const std::string& title, const std::string& icon) override;
};

}  // namespace vxt::skin
