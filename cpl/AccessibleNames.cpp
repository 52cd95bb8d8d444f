/*
 * Gives the main window's controls names, roles and value ranges for assistive technology.
 * Control() looks each one up by its id in the window's skin manager, and one that is not found is
 * passed over while the rest go on. Names and page titles are catalogue texts fetched during the
 * call, so the string library must be ready by then.
 */
#include "cpl/AccessibleNames.h"

#include <cstdint>

#include <QWidget>

#include "cpl/objects/ControlIds.h"
#include "cpl/strlib/PxStrLib.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/manager/SkinManager.h"

namespace vxt::cpl {
namespace {

struct AccessibleName {
  int32_t control;
  int32_t message;
};

constexpr AccessibleName kNames[] = {
    {kCloseButton, 1300},  // close
    {kMasterMute, 1301},       {kWaveMute, 1302},      {kMicMute, 1303},
    {kLineInMute, 1304},       {kMidiMute, 1305},  // mutes
    {kRecordingVolume, 1310},  {kMasterVolume, 1311},  {kWaveVolume, 1312},
    {kMicVolume, 1313},        {kLineInVolume, 1314},  {kMidiVolume, 1315},  // volumes
    {kRecordingBalance, 1320}, {kMasterBalance, 1321}, {kWaveBalance, 1322},
    {kMicBalance, 1323},       {kLineInBalance, 1324}, {kMidiBalance, 1325},  // balances
    {kStandardVoice, 1200},    {kRobotVoice, 1201},    {kMaleVoice, 1202},
    {kFemaleVoice, 1203},      {kChildVoice, 1204},                                 // magic voices
    {kEchoSlider, 1330},       {kPitchSlider, 1331},   {kAttenuationSlider, 1332},  // effect amounts
    {kSourceBox, 1340},                                                             // recording source
};
constexpr int32_t kTabCaptions = 1000;
constexpr int kPages = 3;

QWidget* Control(skin::CPXSkinManager& manager, int32_t id) {
  skin::CPXSkinObject object;
  // Null both for an id the manager does not find and for an object whose window is not a QWidget.
  return manager.GetObject(id, object) ? dynamic_cast<QWidget*>(object.window) : nullptr;
}

}  // namespace

void GiveAccessibleNames(skin::CPXDialog& window) {
  // Set before the manager is asked for, so the window gets its heading texts even when it has no
  // skin manager.
  window.SetHeadingTexts([](int32_t message) { return PxGetMLString(message); });
  skin::CPXSkinManager* manager = window.GetSkinManager();
  if (!manager) return;
  for (const AccessibleName& name : kNames) {
    if (QWidget* control = Control(*manager, name.control)) {
      control->setAccessibleName(QString::fromUtf8(PxGetMLString(name.message)));
    }
  }
  // The five voices are one choice; a reader says which is chosen.
  for (int32_t voice = kStandardVoice; voice <= kChildVoice; ++voice) {
    if (QWidget* button = Control(*manager, voice)) skin::SetAccessibleRole(*button, QAccessible::RadioButton);
  }
  // The mixer's 0 to 65535 read as percent, the balances from left (-100) to right (100).
  for (int32_t pair = 0; pair <= kMidiVolume - kRecordingVolume; ++pair) {
    // One offset serves both id ranges, so the balances must be numbered in the same order as the
    // volumes.
    if (QWidget* volume = Control(*manager, kRecordingVolume + pair)) skin::SetAccessibleValueRange(*volume, 0, 100);
    if (QWidget* balance = Control(*manager, kRecordingBalance + pair)) {
      skin::SetAccessibleValueRange(*balance, -100, 100);
    }
  }
  for (int page = 0; page < kPages; ++page) {
    // Page 2 takes message 1002 and the control kTabKaraoke + 2, so captions, tab ids and pages
    // must keep one order.
    window.SetPageName(page, PxGetMLString(kTabCaptions + page));
    if (QWidget* tab = Control(*manager, kTabKaraoke + page)) skin::SetAccessibleRole(*tab, QAccessible::PageTab);
  }
}

}  // namespace vxt::cpl
