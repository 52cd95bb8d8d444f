// vxt-skin-gallery FOLDER [--screenshot FILE]: loads a skin folder with the control panel's
// skin objects and shows each page of the main dialog in its own skinned window, with the
// buttons, check boxes, radio buttons and captions of that page.
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "cpl/objects/SkinObjectTable.h"
#include "platform/process/ProgramOptions.h"
#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/ParserLogWindow.h"
#include "skin/controls/RadioButton.h"
#include "skin/controls/SkinScaling.h"
#include "skin/controls/Slider.h"
#include "skin/controls/Static.h"
#include "skin/manager/SkinManager.h"
#include "tools/common/PrintedParserLog.h"

namespace {

namespace cpl = vxt::cpl;
using vxt::cpl::SkinObjectEntry;

constexpr int kShadePercent = 40;
constexpr int kShadeDarker = 0;

// Captions for check boxes and radio buttons, looked up by id in PageDialog::Create. A check box
// without an entry gets an empty text, a radio button none.
const std::map<std::int32_t, const char*> kCaptions = {
    {cpl::kKaraokeCheck, "Karaoke"},
    {cpl::kMicEffectCheck, "Microphone effect"},
    {cpl::kPitchShiftCheck, "Pitch shift"},
    {cpl::kAttenuationCheck, "Voice attenuation"},
    {cpl::kMaskLeftVoiceCheck, "Mask left voice"},
    {cpl::kRecordingSwitch, "Recording"},
    {cpl::kMagicVoiceRadio, "Magic voice"},
    {cpl::kEchoRadio, "Echo / Reverb"},
};
// Fixed sample texts for the static labels, since no device or library is queried here. A label
// without an entry stays as created.
const std::map<std::int32_t, const char*> kTexts = {
    {cpl::kMasterLabel, "Master"},
    {cpl::kRecordLabel, "Record"},
    {cpl::kEchoText, "+3"},
    {cpl::kPitchText, "+2"},
    {cpl::kAttenuationText, "75 %"},
    {cpl::kWaveLabel, "Wave"},
    {cpl::kMicLabel, "Mic"},
    {cpl::kLineInLabel, "Line in"},
    {cpl::kMidiLabel, "MIDI"},
    {cpl::kProductText, "Velmora Voxtrel"},
    {cpl::kDeviceText, "Your voice, on stage"},
    {cpl::kPanelVersionText, "Control panel 1.0.0.1"},
    {cpl::kApiVersionText, "Library 1.0.0.1"},
    {cpl::kPackageText, "Package: Voxtrel Home"},
    {cpl::kDriverVersionText, "Driver 1.0.0.1"},
};
// Values that show the lit states: a checked box, an effect and a magic voice chosen, a
// muted line.
const std::map<std::int32_t, unsigned> kValues = {
    {cpl::kKaraokeCheck, 1}, {cpl::kMagicVoiceRadio, 1}, {cpl::kRobotVoice, 1}, {cpl::kWaveMute, 1}};
// The tabs: value 0 is the selected page.
const std::map<std::int32_t, const char*> kTabs = {
    {cpl::kTabKaraoke, "Karaoke"}, {cpl::kTabMixer, "Mixer"}, {cpl::kTabAbout, "About"}};
// One control is switched off so that the skin's disabled look can be seen as well.
const std::int32_t kDisabledId = cpl::kAttenuationCheck;

// Turns the page bits of a table entry into map keys: bits 0 and 1 set (value 3) give the keys 0
// and 1. Pages without their bit are left out of the map, not stored as 0.
vxt::skin::PxPageMap PagesOf(const SkinObjectEntry& entry) {
  vxt::skin::PxPageMap pages;
  for (int page = 0; page < cpl::kMainPageCount; ++page) {
    if (entry.pages & (1u << page)) pages[page] = 1;
  }
  return pages;
}

void RegisterObjects(vxt::skin::CPXSkinManager& manager) {
  for (const SkinObjectEntry& entry : vxt::cpl::skinObjectTable()) {
    const vxt::skin::PxPageMap pages = PagesOf(entry);
    // The same argument carries two things: the positioning image for a dialog, the name of the
    // parent for everything else.
    const std::string text = std::string(entry.typeTag) == "CPXDIALOG" ? entry.positioningImage : entry.parent;
    // Object entries are placed by the rectangle in the table; the rest are registered with a
    // positioning colour instead.
    if (entry.call == vxt::cpl::SkinCall::Object) {
      const vxt::skin::PxRect rect{entry.rect[0], entry.rect[1], entry.rect[2], entry.rect[3]};
      manager.RegisterObject(entry.id, entry.typeTag, entry.name, true, rect, text, &pages, entry.valueCount, nullptr);
    } else {
      manager.RegisterControl(entry.id, entry.typeTag, entry.name, true, entry.positioningColour, text, &pages,
                              entry.valueCount, nullptr);
    }
  }
}

// One page of the main dialog with the controls of that page.
class PageDialog : public vxt::skin::CPXDialog {
 public:
  explicit PageDialog(int page) : vxt::skin::CPXDialog(kTemplateId, cpl::kMainDialog), page_(page) {}

 protected:
  bool OnInitDialog() override {
    vxt::skin::CPXDialog::OnInitDialog();
    for (const SkinObjectEntry& entry : vxt::cpl::skinObjectTable()) {
      // Takes entries that sit directly on the main dialog and have this page's bit set. An entry
      // used on several pages is therefore created once in each page's dialog.
      if (std::string(entry.parent) == cpl::kMainDialogName && (entry.pages & (1u << page_))) Create(entry);
    }
    SelectPage(page_);
    SelectMode(1);
    return true;
  }

 private:
  // Picks the control class by type tag. Only the three button kinds set button, so sliders, combo
  // boxes, labels and unknown tags leave before the shared part at the end that sets values, tab
  // texts and the disabled state.
  void Create(const SkinObjectEntry& entry) {
    const std::string tag = entry.typeTag;
    const auto caption = kCaptions.find(entry.id);
    const auto value = kValues.find(entry.id);
    vxt::skin::CPXButtonBase* button = nullptr;
    if (tag == "CPXBUTTON") {
      auto* push = Own<vxt::skin::CPXButton>();
      push->Create(entry.id, this);
      button = push;
    } else if (tag == "CPXCHECKBOX") {
      auto* box = Own<vxt::skin::CPXCheckBox>();
      box->Create(entry.id, this);
      box->SetText(caption != kCaptions.end() ? caption->second : "", cpl::kCaptionFontName, kShadePercent,
                   kShadeDarker);
      button = box;
    } else if (tag == "CPXRADIOBUTTON") {
      auto* radio = Own<vxt::skin::CPXRadioButton>();
      // The last argument splits the radio buttons in two by id, those below kStandardVoice and
      // those from it upward, so the numeric order of the ids matters here.
      radio->Create(entry.id, this, entry.id < cpl::kStandardVoice ? 1 : 2);
      if (caption != kCaptions.end()) {
        radio->SetText(caption->second, cpl::kCaptionFontName, kShadePercent, kShadeDarker);
      }
      button = radio;
    } else if (tag == "CPXSLIDER") {
      auto* slider = Own<vxt::skin::CPXSlider>();
      slider->Create(entry.id, this);
      slider->SetRange(0, 100);
      // Gives sliders different positions without a table: the remainder is taken first, so an id
      // ending in 7 yields 30 + 2 * 10 = 50. For non-negative ids the result stays between 30 and
      // 70, inside the range set above.
      slider->SetValue(30 + entry.id % 5 * 10);
    } else if (tag == "CPXCOMBOBOX") {
      auto* combo = Own<vxt::skin::CPXComboBox>();
      combo->Create(entry.id, this, cpl::kSourceList, cpl::kSourceListScroll, cpl::kSourceListUp, cpl::kSourceListDown,
                    kTemplateId, cpl::kCaptionFontName, "", "", vxt::skin::DT_SINGLELINE | vxt::skin::DT_VCENTER);
      for (const char* line :
           {"Microphone", "Line in", "CD player", "Stereo mix", "Wave", "MIDI", "Aux", "Phone", "Video", "Mono mix"}) {
        combo->AddString(line, false);
      }
      // Comes after the strings, as entry 0 exists only once the list has been filled.
      combo->SetSelection(0);
    } else if (tag == "CPXSTATIC") {
      auto* label = Own<vxt::skin::CPXStatic>();
      label->Create(entry.id, this, cpl::kCaptionFontName,
                    vxt::skin::DT_CENTER | vxt::skin::DT_VCENTER | vxt::skin::DT_SINGLELINE, 0, 0);
      const auto text = kTexts.find(entry.id);
      if (text != kTexts.end()) label->SetText(text->second);
    }
    if (!button) return;
    if (value != kValues.end()) button->SetValue(value->second);
    if (const auto tab = kTabs.find(entry.id); tab != kTabs.end()) {
      button->SetText(std::string("    ") + tab->second, cpl::kCaptionFontName,
                      vxt::skin::DT_SINGLELINE | vxt::skin::DT_VCENTER, kShadePercent, kShadeDarker);
      // Relies on the tab ids being consecutive and in page order: on page 1 the tab with id
      // kTabKaraoke + 1 gets 0 and the other two get 1. This runs after kValues has been applied,
      // so for a tab it has the last word.
      button->SetValue(entry.id - cpl::kTabKaraoke == page_ ? 0 : 1);
    }
    if (entry.id == kDisabledId) button->Enable(false);
  }

  // Stores the new control in controls_ and returns a plain pointer for setting it up. That
  // pointer stays valid when the vector grows, since only the owning pointers move and not the
  // controls.
  template <class Control>
  Control* Own() {
    auto control = std::make_unique<Control>();
    Control* raw = control.get();
    controls_.push_back(std::move(control));
    return raw;
  }

  int page_;
  // Members are destroyed before the base class, so the controls are gone, and have left their Qt
  // parent, before the dialog's own destructor would delete its remaining children.
  std::vector<std::unique_ptr<QWidget>> controls_;
};

constexpr char kUsage[] =
    "usage: vxt-skin-gallery FOLDER [--screenshot FILE]\n"
    "       vxt-skin-gallery --help | --version\n"
    "Shows every page of the skin in FOLDER with its controls. --screenshot FILE writes\n"
    "a picture of the screen to FILE and exits, the skin parser log on stderr.\n"
    "Exit status: 0 shown or written, 1 the skin not loaded or the picture not written,\n"
    "2 a wrong command line.\n";
constexpr vxt::platform::ProgramOption kOptions[] = {{"screenshot", true}};

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto line = vxt::platform::parseCommandLine(argc, argv, kOptions, kUsage, VXT_FILE_VERSION, &status);
  if (!line) return status;
  if (line->operands.size() != 1 || line->operands[0].empty())
    return vxt::platform::commandLineError("vxt-skin-gallery", "give one skin folder");
  const std::string folder = line->operands[0];
  // Its presence switches the whole run to batch mode: it selects the printed log and later starts
  // the timer that ends the program.
  const std::optional<std::string> screenshot = line->value("screenshot");

  // Has to come before the QApplication, because Qt expects its scaling settings to be in place
  // when that object is constructed.
  vxt::skin::UseWholeSkinScaleFactors();
  QApplication app(argc, argv);
  // A batch run asks no one: its parser log goes to stderr.
  vxt::skin::CPXParserLogWindow logWindow;
  // Both logs are declared before the manager reference, so they outlive it while the manager
  // holds a plain pointer to one of them.
  vxt::tools::PrintedParserLog printedLog(stderr);
  const vxt::skin::SkinManagerReference manager(vxt::skin::AcquireSkinManager());
  manager->SetTitle("Skin Gallery", "");
  manager->SetScriptFileName(cpl::kScriptFileName);
  manager->SetSkinPaletteFile(cpl::kPaletteFileName);
  manager->SetDefaultPaletteFile(cpl::kPaletteFileName);
  // The two logs have different classes, so one branch is cast to the common base to give the
  // conditional expression a type.
  manager->SetParserLogDialog(screenshot ? static_cast<vxt::skin::ParserLogDialog*>(&printedLog) : &logWindow);
  // The skin objects must be known before LoadSkin reads a folder that refers to them.
  RegisterObjects(*manager);
  if (!manager->LoadSkin(folder)) {
    std::fprintf(stderr, "vxt-skin-gallery: the skin in %s was not loaded\n", folder.c_str());
    return 1;
  }

  int result = 0;
  {
    // Owned by this block, so the dialogs are destroyed while the manager and the application
    // still exist.
    std::vector<std::unique_ptr<PageDialog>> pages;
    // Indexed by page number, so a fourth page would need a fourth position here.
    const QPoint places[] = {{10, 10}, {650, 10}, {10, 420}};
    for (int page = 0; page < cpl::kMainPageCount; ++page) {
      auto dialog = std::make_unique<PageDialog>(page);
      dialog->CreateModeless();
      // The size is read back after creation and passed on unchanged; only the position is new.
      dialog->MoveWindow(places[page].x(), places[page].y(), dialog->width(), dialog->height());
      pages.push_back(std::move(dialog));
    }
    if (screenshot) {
      const QString file = QString::fromStdString(*screenshot);
      // The callback fires inside app.exec(), with the delay giving the windows time to be
      // painted. The file name is copied because this inner block has ended by then, while result
      // outlives the event loop and can be captured by reference.
      QTimer::singleShot(1500, &app, [&app, file, &result] {
        // Window 0 stands for the whole screen, so all page windows end up in one picture.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!shot.save(file)) {
          std::fprintf(stderr, "vxt-skin-gallery: cannot write %s\n", file.toLocal8Bit().constData());
          result = 1;
        }
        app.quit();
      });
    }
    const int status = app.exec();
    // quit() makes exec() return 0, which must not overwrite the 1 left by a failed save.
    if (result == 0) result = status;
  }
  return result;
}
