#include "skin/core/ParserLogModel.h"

#include <algorithm>

#include "skin/core/SkinLogText.h"

namespace vxt::skin {

ParserLogModel::ParserLogModel(const std::vector<SkinLogEntry>& entries, bool defaultSkinAvailable,
                               bool previousSkinAvailable) {
  std::size_t longest = 0;
  for (const SkinLogEntry& entry : entries) {
    if (entry.level == kSkinLogWarning) ++warnings_;
    if (entry.level == kSkinLogError) ++errors_;
    if (lines_.size() < kMaxListedEntries) {
      lines_.push_back(std::string(LevelWord(entry.level)) + " (#" + std::to_string(entry.code) +
                       ") : " + entry.message);
      extras_.push_back(entry.extra);
      longest = std::max(longest, lines_.back().size());
    }
    ++total_;
  }
  horizontalExtent_ = static_cast<int>(std::min<std::size_t>(longest, 1 << 20)) * kExtentPerCharacter;
  SetUpButtons(defaultSkinAvailable, previousSkinAvailable);
}

// Button 3 is always there; button 2 offers the previous skin only next to the default
// one; "Try Skin Anyway" appears only when nothing is an error.
void ParserLogModel::SetUpButtons(bool defaultSkinAvailable, bool previousSkinAvailable) {
  const bool bothAvailable = defaultSkinAvailable && previousSkinAvailable;
  buttons_[0] = {kTrySkinAnyway, false, ParserLogResult::TrySkinAnyway};
  buttons_[1] = {kUsePreviousSkin, bothAvailable,
                 bothAvailable ? ParserLogResult::UsePreviousSkin : ParserLogResult::TrySkinAnyway};
  buttons_[2] = {defaultSkinAvailable ? kUseDefaultSkin : kClose, true,
                 defaultSkinAvailable ? ParserLogResult::UseDefaultSkin : ParserLogResult::Close};
  // With errors, button 3 remains, joined by button 2 when both skins are available.
  if (errors_ > 0) return;
  if (bothAvailable) {
    buttons_[0].visible = true;
  } else {
    // Button 2 takes over this choice when it has no previous skin to offer; its result was
    // already set to TrySkinAnyway above.
    buttons_[1].text = kTrySkinAnyway;
    buttons_[1].visible = true;
  }
}

std::string ParserLogModel::TotalsLine() const {
  return FormatLogText("Total log entries: %d (%d errors, %d warnings)", total_, errors_, warnings_);
}

std::string ParserLogModel::ExtraInfo(std::optional<std::size_t> selectedLine) const {
  const std::string prefix = "Extra info: ";
  if (!selectedLine || *selectedLine >= extras_.size()) return prefix + "N/A";
  return prefix + extras_[*selectedLine];
}

const char* ParserLogModel::LevelWord(std::int32_t level) {
  if (level == kSkinLogWarning) return "Warning";
  if (level == kSkinLogError) return "Error";
  return "UNKNOWN";
}

}  // namespace vxt::skin
