/*
 * Writes the skin parser log to a stream and answers in place of a user, keeping two flags that
 * the calling tool can read afterwards.
 */
#include "tools/common/PrintedParserLog.h"

#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinLog.h"

namespace vxt::tools {

skin::ParserLogResult PrintedParserLog::Run(const skin::ParserLogModel& model, const std::string&, const std::string&) {
  // Neither flag is ever cleared, so they cover all runs of this object.
  shown_ = true;
  const skin::SkinLogReference log;
  for (const skin::SkinLogEntry& entry : log->Entries()) {
    std::fprintf(out_, "%s (#%d) : %s\n", skin::ParserLogModel::LevelWord(entry.level), entry.code,
                 entry.message.c_str());
    if (!entry.extra.empty()) std::fprintf(out_, "    %s\n", entry.extra.c_str());
    if (entry.level == skin::kSkinLogError) errors_ = true;
  }
  std::fprintf(out_, "%s\n", model.TotalsLine().c_str());
  // A hidden button is no offer, so the answer then falls through to Close.
  for (const skin::ParserLogButton& button : model.Buttons()) {
    if (button.visible && button.result == skin::ParserLogResult::TrySkinAnyway) return button.result;
  }
  return skin::ParserLogResult::Close;
}

}  // namespace vxt::tools
