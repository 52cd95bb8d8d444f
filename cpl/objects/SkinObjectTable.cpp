/*
 * Ties each ControlId of the main window to its skin type, name, placement and pages.
 * RegisterSkinObjects walks the rows from top to bottom and passes each to the skin manager, while
 * findSkinObject picks out a single row by id. The rows are compile-time constants shared by both
 * paths, so there is no set-up step and no state to keep in step. An id added to the enum gets no
 * skin object until it has a row here.
 */
#include "cpl/objects/SkinObjectTable.h"

#include <algorithm>

namespace vxt::cpl {
namespace {

// The bit position is the page number that registration tests with 1u << page: 0 for karaoke, 1
// for the mixer, 2 for about. A row with mask 0 would be registered with an empty page map.
constexpr uint32_t P0 = 1u << 0, P1 = 1u << 1, P2 = 1u << 2, ALL = P0 | P1 | P2;
// Selects the manager call: C leads to RegisterControl, which receives the colour and the parent,
// O to RegisterObject, which receives the rectangle and one text. The columns that the chosen call
// does not take have no effect on registration.
constexpr SkinCall C = SkinCall::Control, O = SkinCall::Object;
// Rectangles reach the manager only for O rows, so UNIT in a C row merely fills the column. Among
// the O rows the dialog passes NONE and the four parts of the source list pass UNIT.
constexpr std::array<int32_t, 4> NONE{0, 0, 0, 0}, UNIT{0, 0, 1, 1};

// The columns run id, type tag, name, call, parent, positioning image, positioning colour, value
// count, pages, rectangle. Parent and image are adjacent strings that compile when swapped, but a
// C row would then register with an empty parent. For example, kMicMute goes to RegisterControl as
// "mute" with colour 0x00FF6900, parent "MainDlg", value count 2 and page 1 only. Its master
// counterpart kMasterMute differs in page as well as colour, since it sits on page 0.
constexpr SkinObjectEntry kTable[] = {
    {kMainDialog, "CPXDIALOG", "MainDlg", O, "", "MainDlgPos", 0, 3, ALL, NONE},
    {kTabKaraoke, "CPXBUTTON", "TabMain", C, "MainDlg", "", 0x0000FFFF, 2, ALL, UNIT},
    {kTabMixer, "CPXBUTTON", "TabMixer", C, "MainDlg", "", 0x0000E6FF, 2, ALL, UNIT},
    {kTabAbout, "CPXBUTTON", "TabAbout", C, "MainDlg", "", 0x0000D7FF, 2, ALL, UNIT},
    {kCloseButton, "CPXBUTTON", "close", C, "MainDlg", "", 0x000000FF, 1, ALL, UNIT},
    {kMasterMute, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF0000, 2, P0, UNIT},
    {kWaveMute, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF5000, 2, P1, UNIT},
    {kMicMute, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF6900, 2, P1, UNIT},
    {kLineInMute, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF7800, 2, P1, UNIT},
    {kMidiMute, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF9100, 2, P1, UNIT},
    {kRecordingVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000064FF, 1, P0, UNIT},
    {kMasterVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000050FF, 1, P0, UNIT},
    {kWaveVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x00006EFF, 1, P1, UNIT},
    {kMicVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000082FF, 1, P1, UNIT},
    {kLineInVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x00008CFF, 1, P1, UNIT},
    {kMidiVolume, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000096FF, 1, P1, UNIT},
    {kRecordingBalance, "CPXSLIDER", "balancerecsrc", C, "MainDlg", "", 0x0000FF00, 1, P0, UNIT},
    {kMasterBalance, "CPXSLIDER", "balancemaster", C, "MainDlg", "", 0x0000E137, 1, P0, UNIT},
    {kWaveBalance, "CPXSLIDER", "balancewave", C, "MainDlg", "", 0x0000E178, 1, P1, UNIT},
    {kMicBalance, "CPXSLIDER", "balancemic", C, "MainDlg", "", 0x0000E196, 1, P1, UNIT},
    {kLineInBalance, "CPXSLIDER", "balancelinein", C, "MainDlg", "", 0x0000E1B4, 1, P1, UNIT},
    {kMidiBalance, "CPXSLIDER", "balancemidi", C, "MainDlg", "", 0x0000E1C8, 1, P1, UNIT},
    {kKaraokeCheck, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x008C00FF, 2, P0, UNIT},
    {kMicEffectCheck, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00AA00FF, 2, P0, UNIT},
    {kPitchShiftCheck, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00FF20FF, 2, P0, UNIT},
    {kAttenuationCheck, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00E600FF, 2, P0, UNIT},
    {kMaskLeftVoiceCheck, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00D700FF, 2, P0, UNIT},
    {kRecordingSwitch, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00C800FF, 2, P1, UNIT},
    {kMagicVoiceRadio, "CPXRADIOBUTTON", "radio", C, "MainDlg", "", 0x00DCDCDC, 2, P0, UNIT},
    {kEchoRadio, "CPXRADIOBUTTON", "radio", C, "MainDlg", "", 0x00BEBEBE, 2, P0, UNIT},
    {kStandardVoice, "CPXRADIOBUTTON", "mv_standard", C, "MainDlg", "", 0x00646482, 2, P0, UNIT},
    {kRobotVoice, "CPXRADIOBUTTON", "mv_robot", C, "MainDlg", "", 0x006464AF, 2, P0, UNIT},
    {kMaleVoice, "CPXRADIOBUTTON", "mv_male", C, "MainDlg", "", 0x006464C8, 2, P0, UNIT},
    {kFemaleVoice, "CPXRADIOBUTTON", "mv_female", C, "MainDlg", "", 0x006464DC, 2, P0, UNIT},
    {kChildVoice, "CPXRADIOBUTTON", "mv_child", C, "MainDlg", "", 0x006464FA, 2, P0, UNIT},
    {kEchoSlider, "CPXSLIDER", "Slider_EchoReverb", C, "MainDlg", "", 0x00C8FF00, 1, P0, UNIT},
    {kPitchSlider, "CPXSLIDER", "Slider_PitchShift", C, "MainDlg", "", 0x00F0FF00, 1, P0, UNIT},
    {kAttenuationSlider, "CPXSLIDER", "Slider_VoiceAtt", C, "MainDlg", "", 0x00D7FF00, 1, P0, UNIT},
    {kMasterLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0E0FF, 1, P0, UNIT},
    {kRecordLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0D0FF, 1, P0, UNIT},
    {kEchoText, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0C0FF, 1, P0, UNIT},
    {kPitchText, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0B0FF, 1, P0, UNIT},
    {kAttenuationText, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0A0FF, 1, P0, UNIT},
    {kWaveLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x0090A0FF, 1, P1, UNIT},
    {kMicLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x0080A0FF, 1, P1, UNIT},
    {kLineInLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x0070A0FF, 1, P1, UNIT},
    {kMidiLabel, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0FF, 1, P1, UNIT},
    {kProductText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0E0, 1, P2, UNIT},
    {kDeviceText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0D0, 1, P2, UNIT},
    {kPanelVersionText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0C0, 1, P2, UNIT},
    {kApiVersionText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0B0, 1, P2, UNIT},
    {kPackageText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0A0, 1, P2, UNIT},
    {kDriverVersionText, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A090, 1, P2, UNIT},
    {kSourceBox, "CPXCOMBOBOX", "combobox", C, "MainDlg", "", 0x00FF0096, 1, P0, UNIT},
    {kSourceList, "CPXCOMBOLIST", "combolist", O, "", "", 0, 1, P0, UNIT},
    {kSourceListDown, "CPXBUTTON", "combodown", O, "combolist", "", 0, 1, P0, UNIT},
    {kSourceListUp, "CPXBUTTON", "comboup", O, "combolist", "", 0, 1, P0, UNIT},
    {kSourceListScroll, "CPXSCROLLBAR", "comboscroll", O, "combolist", "", 0, 1, P0, UNIT},
};

}  // namespace

// Row order is part of the result, because registration follows it. The span views the static
// array, so it may be kept.
std::span<const SkinObjectEntry> skinObjectTable() { return kTable; }

// Returns the first row with this id, or null when there is none, so a duplicate id would hide the
// later row here although registration would still submit both. The pointer leads into the
// constant table and must not be freed.
const SkinObjectEntry* findSkinObject(int32_t id) {
  auto it = std::find_if(std::begin(kTable), std::end(kTable), [id](const SkinObjectEntry& e) { return e.id == id; });
  return it == std::end(kTable) ? nullptr : &*it;
}

}  // namespace vxt::cpl
