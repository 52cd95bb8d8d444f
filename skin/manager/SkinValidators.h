#pragma once
#include <string>
#include <unordered_map>

namespace vxt::skin {

class CPXSkinLog;
struct CPXSkinObject;

// Whether an image's region count suits the object; a refusal adds its own error entry.
using SkinValidator = bool (*)(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
using SkinValidatorMap = std::unordered_map<std::string, SkinValidator>;

// Regions required: dialog and drop-down list, one per page-map bit 0 and 1 set; button and
// combo box, 4 per value; check and radio box 8; slider 4, 6, 8, 12 or 16; information box 1;
// progress bar 3; static image, one per value; take-and-drop 6; scroll bar 6.
void RegisterValidators(SkinValidatorMap& validators);

bool ValidateDialog(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateButton(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateCheckBox(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateSlider(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateInfoBox(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateProgress(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateStaticImage(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateTakeAndDrop(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);
bool ValidateScrollBar(const CPXSkinObject& object, CPXSkinLog& log, int regionCount);

}  // namespace vxt::skin
