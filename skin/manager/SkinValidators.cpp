/*
 * Checks how many regions were found in an object's image against what its type needs.
 * RegisterValidators fills a map from type tag to check, so a caller can pick the function by the
 * object's `typeTag`. Each check works out its condition and hands it to one of two helpers, which
 * return true without logging on a match and otherwise add one error entry and return false.
 * Nothing is kept between calls.
 */
#include "skin/manager/SkinValidators.h"

#include <bit>

#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/manager/SkinObject.h"

namespace vxt::skin {

namespace {

// 1501: the count must equal `required`.
bool RequireCount(const CPXSkinObject& object, CPXSkinLog& log, int found, int required) {
  if (found == required) return true;
  log.AddError(skinlog::kRegionCount, FormatLogText(skinlog::kMsgRegionCount, object.name.c_str()),
               FormatLogText(skinlog::kExtraRegionCount, found, required));
  return false;
}

// The entries with a fixed count written into their detail text.
bool RequireFixed(const CPXSkinObject& object, CPXSkinLog& log, int found, bool passes, std::int32_t code,
                  const char* extra) {
  if (passes) return true;
  // `extra` is given `found` alone, unlike the text in RequireCount, which also takes the required
  // number.
  log.AddError(code, FormatLogText(skinlog::kMsgRegionCount, object.name.c_str()), FormatLogText(extra, found));
  return false;
}

}  // namespace

bool ValidateDialog(const CPXSkinObject& object, CPXSkinLog& log, int regionCount) {
  int required = 0;
  // Bits above 1 are masked off. Pages with modes 3 and 1 need 2 + 1 = 3 regions; an empty page
  // map needs 0.
  for (const auto& [page, modes] : object.pageMap) required += std::popcount(modes & 3u);
  return RequireCount(object, log, regionCount, required);
}

bool ValidateButton(const CPXSkinObject& object, CPXSkinLog& log, int regionCount) {
  // An object with two values needs 8 regions; with `valueCount` 0 just an image without regions
  // passes.
  return RequireCount(object, log, regionCount, 4 * object.valueCount);
}

bool ValidateCheckBox(const CPXSkinObject& object, CPXSkinLog& log, int regionCount) {
  return RequireCount(object, log, regionCount, 8);
}

bool ValidateSlider(const CPXSkinObject& object, CPXSkinLog& log, int n) {
  // Five counts are accepted, so a single `required` number would not do here.
  return RequireFixed(object, log, n, n == 4 || n == 6 || n == 8 || n == 12 || n == 16, skinlog::kSliderRegionCount,
                      skinlog::kExtraSliderRegionCount);
}

bool ValidateInfoBox(const CPXSkinObject& object, CPXSkinLog& log, int n) {
  return RequireFixed(object, log, n, n == 1, skinlog::kInfoBoxRegionCount, skinlog::kExtraInfoBoxRegionCount);
}

bool ValidateProgress(const CPXSkinObject& object, CPXSkinLog& log, int n) {
  return RequireFixed(object, log, n, n == 3, skinlog::kProgressRegionCount, skinlog::kExtraProgressRegionCount);
}

bool ValidateStaticImage(const CPXSkinObject& object, CPXSkinLog& log, int regionCount) {
  return RequireCount(object, log, regionCount, object.valueCount);
}

bool ValidateTakeAndDrop(const CPXSkinObject& object, CPXSkinLog& log, int regionCount) {
  return RequireCount(object, log, regionCount, 6);
}

bool ValidateScrollBar(const CPXSkinObject& object, CPXSkinLog& log, int n) {
  return RequireFixed(object, log, n, n == 6, skinlog::kScrollBarRegionCount, skinlog::kExtraScrollBarRegionCount);
}

// Assignment by tag replaces an entry already there and leaves other tags alone, so a second call
// changes nothing.
void RegisterValidators(SkinValidatorMap& validators) {
  validators["CPXDIALOG"] = ValidateDialog;
  validators["CPXCOMBOLIST"] = ValidateDialog;
  validators["CPXBUTTON"] = ValidateButton;
  validators["CPXCOMBOBOX"] = ValidateButton;
  validators["CPXCHECKBOX"] = ValidateCheckBox;
  validators["CPXRADIOBUTTON"] = ValidateCheckBox;
  validators["CPXSLIDER"] = ValidateSlider;
  validators["CPXINFOBOX"] = ValidateInfoBox;
  validators["CPXPROGRESS"] = ValidateProgress;
  validators["CPXSTATICIMAGE"] = ValidateStaticImage;
  validators["CPXTAKEANDDROP"] = ValidateTakeAndDrop;
  validators["CPXSCROLLBAR"] = ValidateScrollBar;
}

}  // namespace vxt::skin
