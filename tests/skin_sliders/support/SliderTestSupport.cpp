/*
 * Builds a small skin in a temporary folder, loads it before the first test and gives the tests
 * the means to drive controls and record what they report. A global test environment, registered
 * during static initialisation, creates the application, writes script and images, registers the
 * objects and then loads the skin. That order matters: measuring the font needs the application,
 * and loading needs the files and the objects. Static members of the environment hold the folder,
 * the manager and the first log, which the free functions hand out. Regions are plain colours, so
 * a single pixel tells which one was drawn.
 */
#include "skin_sliders/support/SliderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "skin/controls/ComboBox.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/ScrollBar.h"
#include "skin/controls/Slider.h"
#include "skin/core/ParserLogModel.h"
#include "skin/manager/Font.h"
#include "skin/manager/SkinManager.h"

namespace vxt::test {

namespace {

// Has to stay the same colour as SkinTransparentColor in the script, since it fills the columns
// between the pictures.
constexpr QRgb kKey = 0xFFFF00FF;

// Pictures of the given sizes, left to right, each in RegionColor(first + i), one magenta
// column apart.
QImage StripImage(const std::vector<QSize>& sizes, int first = 0) {
  // Every picture adds its width and one separating column; the column after the last one is taken
  // off again below. Six pictures 20 wide give 6 * 21 - 1 = 125. The list must not be empty, as
  // the width would then be -1.
  int width = 0;
  int height = 0;
  for (const QSize& size : sizes) {
    width += size.width() + 1;
    height = std::max(height, size.height());
  }
  QImage image(width - 1, height, QImage::Format_RGB32);
  image.fill(kKey);
  QPainter painter(&image);
  int left = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    painter.fillRect(QRect(QPoint(left, 0), sizes[i]), RegionColor(first + int(i)));
    left += sizes[i].width() + 1;
  }
  return image;
}

std::vector<QSize> Repeat(std::initializer_list<std::pair<QSize, int>> parts) {
  std::vector<QSize> sizes;
  for (const auto& [size, count] : parts) sizes.insert(sizes.end(), std::size_t(count), size);
  return sizes;
}

// BMP keeps the colours exactly, which the pixel comparisons rely on. A failed ASSERT leaves only
// this function, so the caller goes on to the next image.
void Save(const QImage& image, const std::string& path) {
  ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
}

// Tenths of a point at which "DejaVu Sans" measures 13 pixels per line here.
int ThirteenPixelFontSize() {
  // Tries 6.0 to 14.0 points in steps of a tenth and takes the first match, because the height
  // depends on the fonts and resolution of the machine. Without a match the run is marked as
  // failed, but a usable size is still returned.
  for (int tenths = 60; tenths <= 140; ++tenths) {
    skin::CPXFont font;
    font.logFont.face = "DejaVu Sans";
    font.logFont.pointSizeTenths = tenths;
    if (skin::PxCalcTextRect(font.CreateFont(), QRect(), "Testing", 0x424).height() == 13) return tenths;
  }
  ADD_FAILURE() << "no font size gives 13-pixel lines";
  return 80;
}

// The folder must end with a slash, as file names are simply appended to it.
void WriteSkin(const std::string& folder) {
  std::ofstream script(folder + "vxt_script.txt");
  // Colours in the script are written red, green, blue, while a COLORREF has red in its lowest
  // byte: FontColor 0x302010 is kListTextColor 0x00102030.
  script << "ScriptVersion = 1.0;\nSkinName = Test;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF00FF;\n"
            "vslider.SliderType = VERTICAL;\n"
            "offslider.SliderLeftSpace = 5;\noffslider.SliderThumbOffset = 3;\n"
            "scroll.ScrollBarType = VERTICAL;\n"
            "listFont.FontType = "
         << ThirteenPixelFontSize()
         << ", DejaVu Sans;\nlistFont.FontColor = 0x302010;\n"
            "combobox.ComboBoxColorHighlight = 0x000000;\ncombobox.ComboBoxColorHighlightBack = 0xFFFF00;\n"
            "combobox.ComboBoxLineSpacing = 8;\ncombobox.ComboBoxBorderSize = 5, 5, 5, 5;\n";
  script.close();
  Save(StripImage(Repeat({{QSize(210, 20), 8}, {QSize(10, 20), 4}})), folder + "hslider.bmp");
  Save(StripImage(Repeat({{QSize(20, 110), 4}, {QSize(20, 10), 2}})), folder + "vslider.bmp");
  Save(StripImage(Repeat({{QSize(100, 20), 4}, {QSize(10, 10), 2}, {QSize(4, 4), 2}})), folder + "offslider.bmp");
  Save(StripImage(Repeat({{QSize(20, 10), 5}})), folder + "badslider.bmp");
  QImage scroll = StripImage({QSize(12, 4), QSize(12, 10), QSize(12, 4), QSize(8, 3), QSize(8, 2), QSize(8, 3)});
  // The first picture is 12 wide and followed by one column, so the track tile starts at x = 13.
  // The temporary painter is gone at the end of the statement, before the image is saved.
  QPainter(&scroll).fillRect(QRect(13, 0, 12, 1), TileMarkColor());
  Save(scroll, folder + "scroll.bmp");
  Save(StripImage(Repeat({{QSize(100, 20), 4}})), folder + "combobox.bmp");
  // Numbering from 20, 30 and 34 keeps the colours of list and buttons apart from each other and
  // from the combo box's 0 to 3.
  Save(StripImage({QSize(150, 200)}, 20), folder + "combolist.bmp");
  Save(StripImage(Repeat({{QSize(12, 10), 4}}), 30), folder + "comboup.bmp");
  Save(StripImage(Repeat({{QSize(12, 10), 4}}), 34), folder + "combodown.bmp");
}

// Right and bottom edges are inclusive: 10 to 219 is 210 pixels, the width of the slider's track
// picture.
void Register(skin::CPXSkinManager& manager) {
  const skin::PxPageMap page0{{0, 1}};
  manager.RegisterObject(kHSliderId, "CPXSLIDER", "hslider", true, {10, 10, 219, 29}, "", &page0, 1, nullptr);
  manager.RegisterObject(kVSliderId, "CPXSLIDER", "vslider", true, {10, 40, 29, 149}, "", &page0, 1, nullptr);
  manager.RegisterObject(kOffsetSliderId, "CPXSLIDER", "offslider", true, {10, 160, 109, 179}, "", &page0, 1, nullptr);
  manager.RegisterObject(kBadSliderId, "CPXSLIDER", "badslider", true, {120, 40, 139, 49}, "", &page0, 1, nullptr);
  manager.RegisterObject(kScrollId, "CPXSCROLLBAR", "scroll", true, {250, 10, 261, 41}, "", &page0, 1, nullptr);
  manager.RegisterObject(kComboId, "CPXCOMBOBOX", "combobox", true, {10, 10, 109, 29}, "", &page0, 1, nullptr);
  manager.RegisterObject(kListId, "CPXCOMBOLIST", "combolist", true, {}, "", &page0, 1, nullptr);
  manager.RegisterObject(kComboScrollId, "CPXSCROLLBAR", "scroll", true, {0, 0, 1, 1}, "combolist", &page0, 1, nullptr);
  manager.RegisterObject(kUpId, "CPXBUTTON", "comboup", true, {0, 0, 1, 1}, "combolist", &page0, 1, nullptr);
  manager.RegisterObject(kDownId, "CPXBUTTON", "combodown", true, {0, 0, 1, 1}, "combolist", &page0, 1, nullptr);
}

// Keeps what the first load logged and tries the skin anyway (it holds deliberate faults).
class RecordingLogDialog : public skin::ParserLogDialog {
 public:
  skin::ParserLogResult Run(const skin::ParserLogModel& model, const std::string&, const std::string&) override {
    // A reload runs into the same faults again; filling the list only while it is empty keeps the
    // lines of the first load.
    if (lines.empty()) lines = model.Lines();
    return skin::ParserLogResult::TrySkinAnyway;
  }
  std::vector<std::string> lines;
};

class SliderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt reads this variable when the application is created, so it has to be set before that. A
    // platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    home_ = std::make_unique<QTemporaryDir>();
    ::setenv("VXT_REGISTRY_USER", (home_->path() + "/user.reg").toStdString().c_str(), 1);
    ::setenv("VXT_REGISTRY_MACHINE", (home_->path() + "/system.reg").toStdString().c_str(), 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    skin_ = std::make_unique<QTemporaryDir>();
    folder_ = skin_->path().toStdString() + "/";
    WriteSkin(folder_);
    manager_ = skin::AcquireSkinManager();
    manager_->SetScriptFileName("vxt_script.txt");
    manager_->SetTitle("Slider Test", "");
    manager_->SetParserLogDialog(&dialog_);
    Register(*manager_);
    ASSERT_TRUE(manager_->LoadSkin(folder_));
  }
  void TearDown() override {
    // The manager is released while the application still exists.
    manager_->Release();
    app_.reset();
  }

  // Static, so that the free functions below can reach them without the environment object. The
  // manager is null until SetUp has run, so ReloadSkin may only be called from a running test.
  static std::string folder_;
  static RecordingLogDialog dialog_;
  static skin::CPXSkinManager* manager_;

 private:
  // QApplication keeps references to argc and argv, so they are members that outlive it rather
  // than locals of SetUp.
  int argc_ = 1;
  char name_[16] = "skin_sliders";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> skin_;
  std::unique_ptr<QApplication> app_;
};

std::string SliderEnvironment::folder_;
RecordingLogDialog SliderEnvironment::dialog_;
skin::CPXSkinManager* SliderEnvironment::manager_ = nullptr;

// Initialising this constant registers the environment before the tests are run, without any call
// from main. GoogleTest takes ownership of the object and deletes it.
const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new SliderEnvironment);
  return true;
}();

}  // namespace

// The index must stay within 0 to 47, where red reaches 255. Green is at most 200, so no region
// can match the tile mark or a white canvas.
QColor RegionColor(int index) { return QColor(20 + 5 * index, 200 - 4 * index, 60 + 3 * index); }

QColor TileMarkColor() { return QColor(250, 250, 10); }

const std::string& TestSkinFolder() { return SliderEnvironment::folder_; }

const std::vector<std::string>& FirstLoadLog() { return SliderEnvironment::dialog_.lines; }

bool ReloadSkin() { return SliderEnvironment::manager_->LoadSkin(SliderEnvironment::folder_); }

OwnerWindow::OwnerWindow() {
  resize(400, 300);
  // Shown, because children of a hidden window are not visible and get no paint events.
  show();
}

void NoticeLog::Listen(skin::CPXSlider& slider) {
  // The callbacks hold a pointer to this log, so it must outlive the control and stay where it is.
  slider.onTrack = [this](int value) { notices.push_back({Notice::kTrack, value}); };
  slider.onTrackEnd = [this](int value) { notices.push_back({Notice::kTrackEnd, value}); };
}

void NoticeLog::Listen(skin::CPXScrollBar& bar) {
  bar.onScroll = [this](unsigned position) { notices.push_back({Notice::kScroll, int(position)}); };
}

void NoticeLog::Listen(skin::CPXComboBox& box) {
  box.onChange = [this](int index) { notices.push_back({Notice::kChange, index}); };
}

std::vector<Notice::Kind> NoticeLog::Kinds() const {
  std::vector<Notice::Kind> kinds;
  for (const Notice& notice : notices) kinds.push_back(notice.kind);
  return kinds;
}

void Settle() {
  // Handling an event can post further ones; the extra rounds let those run as well.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
  // Qt expects no button of its own for a move, only the held ones in `buttons`. For a release
  // `buttons` is the state afterwards, so callers pass NoButton.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
  // Direct delivery bypasses hit testing and the mouse grab, so points outside the widget reach it
  // too.
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace vxt::test
