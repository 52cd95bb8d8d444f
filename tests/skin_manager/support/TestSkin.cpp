/*
 * Writes a small bitmap skin into a folder and registers matching objects with a skin manager. The
 * two halves meet through shared colours and image names: WriteTestSkin paints a rectangle of each
 * control's colour into DlgPos, and RegisterTestObjects passes the same colour for that control.
 * The dialog and window classes stand in for the user and a real window, and record what they
 * receive.
 */
#include "skin_manager/support/TestSkin.h"

#include <algorithm>

#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"
#include "skin_image/support/ImageFiles.h"

namespace vxt::test {

namespace {

constexpr skin::COLORREF kInk = 0x00303030;
constexpr skin::COLORREF kPage = 0x00808080;
constexpr int kPageWidth = 120;
constexpr int kPageHeight = 60;

// `count` pictures of width x height, separated by one key column.
Picture Strips(int count, int width, int height) {
  // There is one key column fewer than pictures: three pages of 120 give a width of 3 * 121 - 1 =
  // 362.
  Picture picture(count * (width + 1) - 1, height, kKey);
  for (int i = 0; i < count; ++i) picture.Fill(i * (width + 1), 0, i * (width + 1) + width - 1, height - 1, kInk);
  return picture;
}

void WriteBmp(const std::string& folder, const std::string& name, const Picture& picture) {
  WriteBytes(folder + name + ".bmp", EncodeBmp24(picture));
}

}  // namespace

void WriteStripsBmp(const std::string& path, int count, int width, int height) {
  WriteBytes(path, EncodeBmp24(Strips(count, width, height)));
}

skin::PxRect PaintedRect(skin::COLORREF color) {
  const skin::COLORREF colors[] = {kButtonColor, kMuteColors[0], kMuteColors[1], kSliderColor};
  // The colour's index sets the offset, so kMuteColors[1], index 2, gives {45, 25, 56, 29}. Pass
  // only the four listed colours; another one silently gets index 4.
  const int i = int(std::find(std::begin(colors), std::end(colors), color) - std::begin(colors));
  return {5 + 20 * i, 5 + 10 * i, 5 + 20 * i + 11, 5 + 10 * i + 4};
}

void WriteTestSkin(const std::string& folder, const TestSkinOptions& options) {
  WriteBytes(folder + "vxt_script.txt",
             "ScriptVersion = 1.0;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF00FF;\nSkinName = Test;\n"
             "vol.SliderType = vertical;\n" +
                 options.script + "\n");
  WriteBmp(folder, "Dlg", Strips(3, kPageWidth, kPageHeight));
  Picture positions = Strips(3, kPageWidth, kPageHeight);
  // Key columns stay as they are, so DlgPos divides into the same three pages as Dlg.
  for (skin::COLORREF& pixel : positions.pixels) pixel = pixel == kKey ? kKey : kPage;
  for (const skin::COLORREF color : {kButtonColor, kMuteColors[0], kMuteColors[1], kSliderColor}) {
    if (std::count(options.unpainted.begin(), options.unpainted.end(), color)) continue;
    const skin::PxRect r = PaintedRect(color);
    positions.Fill(r.left, r.top, r.right, r.bottom, color);
  }
  WriteBmp(folder, "DlgPos", positions);
  WriteBmp(folder, "btn", Strips(4, 12, 5));
  // Without mute no file is written, yet RegisterTestObjects still registers both mute buttons.
  if (options.withMute) WriteStripsBmp(folder + "mute.bmp", options.muteRegions, 6, 6);
  WriteBmp(folder, "vol", Strips(4, 8, 30));
}

void RegisterTestObjects(skin::CPXSkinManager& manager) {
  const skin::PxPageMap pages{{0, 1}, {1, 1}, {2, 1}};
  const skin::PxPageMap page0{{0, 1}};
  manager.RegisterObject(kDialogId, "CPXDIALOG", "Dlg", true, {0, 0, 0, 0}, "DlgPos", &pages, 3, nullptr);
  manager.RegisterControl(kButtonId, "CPXBUTTON", "btn", true, kButtonColor, "Dlg", &pages, 1, nullptr);
  for (int i = 0; i < 2; ++i) {
    manager.RegisterControl(kMuteIds[i], "CPXBUTTON", "mute", true, kMuteColors[i], "Dlg", &page0, 2, nullptr);
  }
  manager.RegisterControl(kSliderId, "CPXSLIDER", "vol", true, kSliderColor, "Dlg", &page0, 1, nullptr);
}

skin::ParserLogResult ScriptedDialog::Run(const skin::ParserLogModel& model, const std::string& title,
                                          const std::string&) {
  shown_.push_back({title, model.Lines(), {model.Buttons().begin(), model.Buttons().end()}});
  // The push comes first, so the size is this call's number: with two answers, the third call
  // returns Close.
  if (shown_.size() > answers_.size()) return skin::ParserLogResult::Close;
  return answers_[shown_.size() - 1];
}

std::intptr_t RecordingWindow::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  messages.push_back(message);
  // The region count is read here as a number, so tests need not follow the image pointer later;
  // -1 means there was no current image.
  if (message == skin::WM_PX_SKIN_CHANGED) {
    currentWhenChanged = manager_.GetImage(name_);
    newWhenChanged = manager_.GetNewImage(name_);
    regionsOfCurrentWhenChanged = currentWhenChanged ? currentWhenChanged->GetRegionCount() : -1;
  }
  return 0;
}

}  // namespace vxt::test
