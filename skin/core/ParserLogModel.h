#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/core/ParserLogDialog.h"
#include "skin/core/SkinLogEntry.h"

namespace vxt::skin {

struct ParserLogButton {
  std::string text;
  bool visible = false;
  ParserLogResult result = ParserLogResult::Close;  // what pressing it returns
};

// Everything the parser log dialog shows and answers, without the window: the listed
// lines, the totals, the three buttons with their texts, visibility and results, and the
// extra-information text of a selected line.
class ParserLogModel {
 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 340;
  static constexpr std::size_t kMaxListedEntries = 60;
  static constexpr int kExtentPerCharacter = 5;  // list box horizontal extent, pixels
  static constexpr ParserLogResult kClosedResult = ParserLogResult::Close;
  static constexpr char kGroupBoxText[] = "Skin Parser Log";
  static constexpr char kTrySkinAnyway[] = "Try Skin Anyway";
  static constexpr char kUsePreviousSkin[] = "Use Previous Skin";
  static constexpr char kUseDefaultSkin[] = "Use Default Skin";
  static constexpr char kClose[] = "Close";

  ParserLogModel(const std::vector<SkinLogEntry>& entries, bool defaultSkinAvailable, bool previousSkinAvailable);

  // Buttons 1 to 3, left to right.
  const std::array<ParserLogButton, 3>& Buttons() const { return buttons_; }
  const ParserLogButton& Button(int number) const { return buttons_.at(static_cast<std::size_t>(number - 1)); }

  // "Warning (#1004) : Object not required ...", for the first kMaxListedEntries entries.
  const std::vector<std::string>& Lines() const { return lines_; }
  int HorizontalExtent() const { return horizontalExtent_; }

  int Total() const { return total_; }
  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }
  // "Total log entries: 70 (3 errors, 67 warnings)"
  std::string TotalsLine() const;

  // "Extra info: " followed by the selected line's extra text, or by "N/A" without a
  // selection (or for an index that is not a listed line).
  std::string ExtraInfo(std::optional<std::size_t> selectedLine) const;

  static const char* LevelWord(std::int32_t level);

 private:
  void SetUpButtons(bool defaultSkinAvailable, bool previousSkinAvailable);

  std::vector<std::string> lines_;
  std::vector<std::string> extras_;
  std::array<ParserLogButton, 3> buttons_;
  int horizontalExtent_ = 0;
  int total_ = 0;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace vxt::skin
