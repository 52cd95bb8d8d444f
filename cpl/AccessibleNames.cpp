#include "cpl/AccessibleNames.h"

#include <cstdint>

#include <QWidget>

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
    {40004, 1300},                                                                             // close
    {40010, 1301}, {40011, 1302}, {40012, 1303}, {40013, 1304}, {40014, 1305},                 // mutes
    {40020, 1310}, {40021, 1311}, {40022, 1312}, {40023, 1313}, {40024, 1314}, {40025, 1315},  // volumes
    {40030, 1320}, {40031, 1321}, {40032, 1322}, {40033, 1323}, {40034, 1324}, {40035, 1325},  // balances
    {40060, 1200}, {40061, 1201}, {40062, 1202}, {40063, 1203}, {40064, 1204},                 // magic voices
    {40070, 1330}, {40071, 1331}, {40072, 1332},                                               // effect amounts
    {40130, 1340},                                                                             // recording source
};
constexpr int32_t kFirstTab = 40001;
constexpr int32_t kTabCaptions = 1000;
constexpr int kPages = 3;

QWidget* Control(CPXSkinManager& manager, int32_t id) {
  CPXSkinObject object;
  return manager.GetObject(id, object) ? dynamic_cast<QWidget*>(object.window) : nullptr;
}

}  // namespace

void GiveAccessibleNames(CPXDialog& window) {
  CPXSkinManager* manager = window.GetSkinManager();
  if (!manager) return;
  for (const AccessibleName& name : kNames) {
    if (QWidget* control = Control(*manager, name.control)) {
      control->setAccessibleName(QString::fromUtf8(PxGetMLString(name.message)));
    }
  }
  for (int page = 0; page < kPages; ++page) {
    window.SetPageName(page, PxGetMLString(kTabCaptions + page));
    if (QWidget* tab = Control(*manager, kFirstTab + page)) SetAccessibleRole(*tab, QAccessible::PageTab);
  }
}

}  // namespace vxt::cpl
