/*
 * Describes the main window's skin objects as constant rows and hands them out whole, in row
 * order, or singly by id. Names such as "mute", "volume" and the empty one recur, so the id is
 * what tells rows apart. Parents are referred to by name, so renaming "MainDlg" or "combolist"
 * means changing the rows that point to it as well. Both functions return views of the same static
 * rows, which no caller has to free.
 */
#include "cpl/SkinObjectTable.h"

#include <algorithm>

namespace vxt::cpl {
namespace {

// One bit for each page, so a row can belong to several pages at once: ALL is 1 | 2 | 4 = 7, used
// by the dialog, the three tabs and the close button, which stay whichever page is open.
constexpr uint32_t P0 = 1u << 0, P1 = 1u << 1, P2 = 1u << 2, ALL = P0 | P1 | P2;
// A Control row is placed by a colour and has "MainDlg" as its parent. An Object row has colour 0
// and relies on its text fields and rectangle.
constexpr SkinCall C = SkinCall::Control, O = SkinCall::Object;
// The last column's rectangle. Only the dialog has the all-zero one; the other rows share UNIT,
// including those that are placed by colour.
constexpr std::array<int32_t, 4> NONE{0, 0, 0, 0}, UNIT{0, 0, 1, 1};

// Columns: id, type tag, name, call, parent, positioning image, positioning colour, value count,
// page mask, rectangle. The colours of the Control rows are all different, and a new row needs one
// of its own to keep that so. Neighbouring ids need not share a page: 40044 is on page 0 but 40045
// on page 1. A parent stands above its children, as 40131 "combolist" does above 40132 to 40134.
constexpr SkinObjectEntry kTable[] = {
    {40000, "CPXDIALOG", "MainDlg", O, "", "MainDlgPos", 0, 3, ALL, NONE},
    {40001, "CPXBUTTON", "TabMain", C, "MainDlg", "", 0x0000FFFF, 2, ALL, UNIT},
    {40002, "CPXBUTTON", "TabMixer", C, "MainDlg", "", 0x0000E6FF, 2, ALL, UNIT},
    {40003, "CPXBUTTON", "TabAbout", C, "MainDlg", "", 0x0000D7FF, 2, ALL, UNIT},
    {40004, "CPXBUTTON", "close", C, "MainDlg", "", 0x000000FF, 1, ALL, UNIT},
    {40010, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF0000, 2, P0, UNIT},
    {40011, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF5000, 2, P1, UNIT},
    {40012, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF6900, 2, P1, UNIT},
    {40013, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF7800, 2, P1, UNIT},
    {40014, "CPXBUTTON", "mute", C, "MainDlg", "", 0x00FF9100, 2, P1, UNIT},
    {40020, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000064FF, 1, P0, UNIT},
    {40021, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000050FF, 1, P0, UNIT},
    {40022, "CPXSLIDER", "volume", C, "MainDlg", "", 0x00006EFF, 1, P1, UNIT},
    {40023, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000082FF, 1, P1, UNIT},
    {40024, "CPXSLIDER", "volume", C, "MainDlg", "", 0x00008CFF, 1, P1, UNIT},
    {40025, "CPXSLIDER", "volume", C, "MainDlg", "", 0x000096FF, 1, P1, UNIT},
    {40030, "CPXSLIDER", "balancerecsrc", C, "MainDlg", "", 0x0000FF00, 1, P0, UNIT},
    {40031, "CPXSLIDER", "balancemaster", C, "MainDlg", "", 0x0000E137, 1, P0, UNIT},
    {40032, "CPXSLIDER", "balancewave", C, "MainDlg", "", 0x0000E178, 1, P1, UNIT},
    {40033, "CPXSLIDER", "balancemic", C, "MainDlg", "", 0x0000E196, 1, P1, UNIT},
    {40034, "CPXSLIDER", "balancelinein", C, "MainDlg", "", 0x0000E1B4, 1, P1, UNIT},
    {40035, "CPXSLIDER", "balancemidi", C, "MainDlg", "", 0x0000E1C8, 1, P1, UNIT},
    {40040, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x008C00FF, 2, P0, UNIT},
    {40041, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00AA00FF, 2, P0, UNIT},
    {40042, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00FF20FF, 2, P0, UNIT},
    {40043, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00E600FF, 2, P0, UNIT},
    {40044, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00D700FF, 2, P0, UNIT},
    {40045, "CPXCHECKBOX", "check", C, "MainDlg", "", 0x00C800FF, 2, P1, UNIT},
    {40050, "CPXRADIOBUTTON", "radio", C, "MainDlg", "", 0x00DCDCDC, 2, P0, UNIT},
    {40051, "CPXRADIOBUTTON", "radio", C, "MainDlg", "", 0x00BEBEBE, 2, P0, UNIT},
    {40060, "CPXRADIOBUTTON", "mv_standard", C, "MainDlg", "", 0x00646482, 2, P0, UNIT},
    {40061, "CPXRADIOBUTTON", "mv_robot", C, "MainDlg", "", 0x006464AF, 2, P0, UNIT},
    {40062, "CPXRADIOBUTTON", "mv_male", C, "MainDlg", "", 0x006464C8, 2, P0, UNIT},
    {40063, "CPXRADIOBUTTON", "mv_female", C, "MainDlg", "", 0x006464DC, 2, P0, UNIT},
    {40064, "CPXRADIOBUTTON", "mv_child", C, "MainDlg", "", 0x006464FA, 2, P0, UNIT},
    {40070, "CPXSLIDER", "Slider_EchoReverb", C, "MainDlg", "", 0x00C8FF00, 1, P0, UNIT},
    {40071, "CPXSLIDER", "Slider_PitchShift", C, "MainDlg", "", 0x00F0FF00, 1, P0, UNIT},
    {40072, "CPXSLIDER", "Slider_VoiceAtt", C, "MainDlg", "", 0x00D7FF00, 1, P0, UNIT},
    {40100, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0E0FF, 1, P0, UNIT},
    {40101, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0D0FF, 1, P0, UNIT},
    {40102, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0C0FF, 1, P0, UNIT},
    {40103, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0B0FF, 1, P0, UNIT},
    {40104, "CPXSTATIC", "", C, "MainDlg", "", 0x00A0A0FF, 1, P0, UNIT},
    {40110, "CPXSTATIC", "", C, "MainDlg", "", 0x0090A0FF, 1, P1, UNIT},
    {40111, "CPXSTATIC", "", C, "MainDlg", "", 0x0080A0FF, 1, P1, UNIT},
    {40112, "CPXSTATIC", "", C, "MainDlg", "", 0x0070A0FF, 1, P1, UNIT},
    {40113, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0FF, 1, P1, UNIT},
    {40120, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0E0, 1, P2, UNIT},
    {40121, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0D0, 1, P2, UNIT},
    {40122, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0C0, 1, P2, UNIT},
    {40123, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0B0, 1, P2, UNIT},
    {40124, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A0A0, 1, P2, UNIT},
    {40125, "CPXSTATIC", "", C, "MainDlg", "", 0x0060A090, 1, P2, UNIT},
    {40130, "CPXCOMBOBOX", "combobox", C, "MainDlg", "", 0x00FF0096, 1, P0, UNIT},
    {40131, "CPXCOMBOLIST", "combolist", O, "", "", 0, 1, P0, UNIT},
    {40132, "CPXBUTTON", "combodown", O, "combolist", "", 0, 1, P0, UNIT},
    {40133, "CPXBUTTON", "comboup", O, "combolist", "", 0, 1, P0, UNIT},
    {40134, "CPXSCROLLBAR", "comboscroll", O, "combolist", "", 0, 1, P0, UNIT},
};

}  // namespace

// The span refers to static storage and stays valid for the whole run.
std::span<const SkinObjectEntry> skinObjectTable() { return kTable; }

// A linear search over a few dozen rows, which needs no sorting by id. 40045 gives the last
// "check" row; an id in a gap, such as 40005, gives null, so callers must test the result.
const SkinObjectEntry* findSkinObject(int32_t id) {
  auto it = std::find_if(std::begin(kTable), std::end(kTable), [id](const SkinObjectEntry& e) { return e.id == id; });
  return it == std::end(kTable) ? nullptr : &*it;
}

}  // namespace vxt::cpl
