#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skin/core/ParserLogDialog.h"
#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinTypes.h"
#include "skin/manager/PxWindow.h"

namespace vxt::skin {
class CPXImage;
class CPXSkinManager;
}  // namespace vxt::skin

namespace vxt::test {

inline constexpr skin::COLORREF kKey = 0x00FF00FF;
inline constexpr std::int32_t kDialogId = 100;
inline constexpr std::int32_t kButtonId = 101;
inline constexpr std::int32_t kMuteIds[] = {102, 103};
inline constexpr std::int32_t kSliderId = 104;
inline constexpr skin::COLORREF kButtonColor = 0x000000FF;
inline constexpr skin::COLORREF kMuteColors[] = {0x0000FF00, 0x00FF0000};
inline constexpr skin::COLORREF kSliderColor = 0x0000FFFF;

// A small skin: dialog "Dlg" with three pages and its positioning image "DlgPos", a button
// "btn" (one value), the image "mute" shared by two buttons (two values each) and a slider
// "vol". `script` is appended to a complete header; a control whose colour is in
// `unpainted` gets no rectangle in the positioning image.
struct TestSkinOptions {
  std::string script;
  std::vector<skin::COLORREF> unpainted;
  int muteRegions = 8;
  bool withMute = true;

  TestSkinOptions& Script(std::string text) {
    script = std::move(text);
    return *this;
  }
  TestSkinOptions& Unpainted(skin::COLORREF color) {
    unpainted.push_back(color);
    return *this;
  }
  TestSkinOptions& MuteRegions(int count) {
    muteRegions = count;
    return *this;
  }
  TestSkinOptions& WithoutMute() {
    withMute = false;
    return *this;
  }
};
void WriteTestSkin(const std::string& folder, const TestSkinOptions& options = {});
// A bitmap of `count` pictures of width x height, separated by one key column.
void WriteStripsBmp(const std::string& path, int count, int width, int height);

// Registers the test skin's objects as the control panel would.
void RegisterTestObjects(skin::CPXSkinManager& manager);

// Where the test skin paints each control: page 0, 20 x 10 pixels apart.
skin::PxRect PaintedRect(skin::COLORREF color);

// The parser log as the user answers it: each Run returns the next answer (Close after the
// last) and remembers what the dialog showed.
class ScriptedDialog : public skin::ParserLogDialog {
 public:
  struct Shown {
    std::string title;
    std::vector<std::string> lines;
    std::vector<skin::ParserLogButton> buttons;
  };
  explicit ScriptedDialog(std::vector<skin::ParserLogResult> answers) : answers_(std::move(answers)) {}
  skin::ParserLogResult Run(const skin::ParserLogModel& model, const std::string& title,
                            const std::string& icon) override;
  const std::vector<Shown>& ShownLogs() const { return shown_; }

 private:
  std::vector<skin::ParserLogResult> answers_;
  std::vector<Shown> shown_;
};

// A created window: records the messages it is sent and, for WM_PX_SKIN_CHANGED, which
// images the manager offered at that moment.
class RecordingWindow : public skin::PxWindow {
 public:
  RecordingWindow(skin::CPXSkinManager& manager, std::string name) : manager_(manager), name_(std::move(name)) {}
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  std::vector<std::uint32_t> messages;
  const skin::CPXImage* currentWhenChanged = nullptr;
  const skin::CPXImage* newWhenChanged = nullptr;
  int regionsOfCurrentWhenChanged = -1;

 private:
  skin::CPXSkinManager& manager_;
  std::string name_;
};

}  // namespace vxt::test
