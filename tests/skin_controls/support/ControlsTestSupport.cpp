/*
 * Sets up what the control tests share: one QApplication, a small skin written to a temporary
 * folder, and its objects registered with the skin manager. A static initializer hands
 * ControlsEnvironment to googletest, so SetUp runs once before the first test and TearDown after
 * the last. SetUp writes the skin files, registers the objects and only then loads the skin.
 * StripImage fills its pictures from RegionColor, so a pixel tells which region was drawn. The
 * rest are helpers for parent windows, button callbacks, the work area and events.
 */
#include "skin_controls/support/ControlsTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "skin/controls/MouseCapture.h"
#include "skin/controls/ScreenWorkArea.h"
#include "skin/controls/SkinScaling.h"
#include "skin/manager/SkinManager.h"

namespace vxt::test {

namespace {

constexpr QRgb kKey = 0xFFFF00FF;

void SaveBmp(const QImage& image, const std::string& path) {
  // A failed ASSERT_TRUE returns from this function only; the caller carries on with the next
  // file.
  ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path), "BMP")) << path;
}

void WriteScript(const std::string& folder) {
  std::ofstream script(folder + "vxt_script.txt");
  script << "ScriptVersion = 1.0;\nSkinName = Test;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF00FF;\n"
            "testFont.FontType = 90, DejaVu Sans;\ntestFont.FontColor = 0xA0C0E0;\n";
}

QImage PositioningImage() {
  QImage image(200, 120, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 0));
  QPainter painter(&image);
  // The fill 99 66 33 is kPlacedColor, 0x00336699 with red in the lowest byte; the two must change
  // together.
  painter.fillRect(QRect(kPlacedAt, QSize(40, 20)), QColor(0x99, 0x66, 0x33));
  return image;
}

skin::PxPageMap Pages(std::initializer_list<std::pair<const std::int32_t, std::uint32_t>> entries) { return entries; }

void RegisterTestObjects(skin::CPXSkinManager& manager) {
  const skin::PxPageMap page0 = Pages({{0, 1}});
  // Rectangles include their right and bottom edges: 10 to 49 is 40 wide, 10 to 29 is 20 high. The
  // number after the page map is the count of values, and each value of a button takes four
  // pictures in the strip: 1 for "btn1" with 4, 3 for "btn3" with 12, 2 for "check" with 8.
  manager.RegisterObject(kButton1Id, "CPXBUTTON", "btn1", true, {10, 10, 49, 29}, "dlg", &page0, 1, nullptr);
  manager.RegisterObject(kButton3Id, "CPXBUTTON", "btn3", true, {60, 10, 99, 29}, "dlg", &page0, 3, nullptr);
  manager.RegisterControl(kPlacedButtonId, "CPXBUTTON", "btn1", true, kPlacedColor, "dlg", &page0, 1, nullptr);
  manager.RegisterObject(kCheckId, "CPXCHECKBOX", "check", true, {10, 40, 129, 63}, "dlg", &page0, 2, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The radio buttons stack without a gap: the first covers rows 70 to 93, the second 94 to 117.
    manager.RegisterObject(kRadioIds[i], "CPXRADIOBUTTON", "radio", true, {10, 70 + 24 * i, 129, 93 + 24 * i}, "dlg",
                           &page0, 2, nullptr);
  }
  const skin::PxPageMap page1 = Pages({{1, 1}});
  manager.RegisterObject(kStaticId, "CPXSTATIC", "", true, {10, 150, 109, 169}, "dlg", &page1, 1, nullptr);
  const skin::PxPageMap three = Pages({{0, 1}, {1, 1}, {2, 1}});
  manager.RegisterObject(kDialogId, "CPXDIALOG", "dlg", true, {}, "dlgPos", &three, 3, nullptr);
  const skin::PxPageMap twoModes = Pages({{0, 3}, {1, 1}});
  manager.RegisterObject(kTwoModeDialogId, "CPXDIALOG", "dlg2", true, {}, "dlgPos", &twoModes, 3, nullptr);
}

// The offscreen platform can neither grab the pointer nor shape a top-level window and says
// so every time; Qt still routes mouse events to the grabbing widget and keeps the mask,
// which is what the tests check.
QtMessageHandler previousHandler = nullptr;

void QuietGrabWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support grabbing")) ||
      message.contains(QLatin1String("does not support setting window masks"))) {
    return;
  }
  if (previousHandler) previousHandler(type, context, message);
}

class ControlsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    previousHandler = qInstallMessageHandler(QuietGrabWarnings);
    // Qt reads this variable when the QApplication is made, so it has to be set earlier. A
    // platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The registry variables below name files in this fresh folder, so no run starts with the
    // files of an earlier one.
    home_ = std::make_unique<QTemporaryDir>();
    ::setenv("VXT_REGISTRY_USER", (home_->path() + "/user.reg").toStdString().c_str(), 1);
    ::setenv("VXT_REGISTRY_MACHINE", (home_->path() + "/system.reg").toStdString().c_str(), 1);
    skin::UseWholeSkinScaleFactors();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    skin_ = std::make_unique<QTemporaryDir>();
    folder_ = skin_->path().toStdString() + "/";
    WriteTestSkin(folder_, 0);
    manager_ = skin::AcquireSkinManager();
    manager_->SetScriptFileName("vxt_script.txt");
    manager_->SetTitle("Skin Controls Test", "");
    RegisterTestObjects(*manager_);
    ASSERT_TRUE(manager_->LoadSkin(folder_));
  }
  void TearDown() override {
    // The manager is released while the application still lives, and the message handler is put
    // back last, so messages from both still pass the filter.
    manager_->Release();
    app_.reset();
    qInstallMessageHandler(previousHandler);
  }
  static std::string folder_;

 private:
  // QApplication holds a reference to argc and needs argv for its whole life, so they are members
  // declared ahead of app_ and outlive it.
  int argc_ = 1;
  char name_[16] = "skin_controls";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> skin_;
  std::unique_ptr<QApplication> app_;
  skin::CPXSkinManager* manager_ = nullptr;
};

std::string ControlsEnvironment::folder_;

// googletest owns the environment and deletes it, and both temporary folders are removed with it.
const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
  return true;
}();

}  // namespace

// The components stay in range for indices 0 to 26, where red reaches 20 + 9 * 26 = 254. Index 0
// gives (20, 200, 60).
QColor RegionColor(int index) { return QColor(20 + 9 * index, 200 - 7 * index, 60 + 5 * index); }

QImage StripImage(const std::vector<QSize>& sizes, int firstColor) {
  int width = 0;
  int height = 0;
  for (const QSize& size : sizes) {
    width += size.width() + 1;
    height = std::max(height, size.height());
  }
  // The loop adds a separator after each picture and the last one is dropped: widths 5 and 30 give
  // 6 + 31 - 1 = 36. An empty list gives a single key pixel.
  QImage image(std::max(width - 1, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(kKey);
  QPainter painter(&image);
  int left = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    painter.fillRect(QRect(QPoint(left, 0), sizes[i]), RegionColor(firstColor + int(i)));
    left += sizes[i].width() + 1;
  }
  return image;
}

const std::string& TestSkinFolder() { return ControlsEnvironment::folder_; }

void WriteTestSkin(const std::string& folder, int shift) {
  WriteScript(folder);
  SaveBmp(StripImage(std::vector<QSize>(4, QSize(40, 20)), shift), folder + "btn1.bmp");
  SaveBmp(StripImage(std::vector<QSize>(12, QSize(40, 20))), folder + "btn3.bmp");
  SaveBmp(StripImage(std::vector<QSize>(8, QSize(16, 16))), folder + "check.bmp");
  SaveBmp(StripImage(std::vector<QSize>(8, QSize(16, 16))), folder + "radio.bmp");
  SaveBmp(StripImage({QSize(200, 120), QSize(200, 120), QSize(180, 100)}, shift), folder + "dlg.bmp");
  SaveBmp(StripImage({QSize(200, 120), QSize(220, 130), QSize(200, 120)}), folder + "dlg2.bmp");
  SaveBmp(PositioningImage(), folder + "dlgPos.bmp");
}

OwnerWindow::OwnerWindow() {
  // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent acts on just
  // the others.
  setAttribute(Qt::WA_MouseTracking);
  resize(300, 240);
  show();
}

void OwnerWindow::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) skin::PxReleaseCapture();
}

void NoticeLog::Listen(skin::CPXButtonBase& button) {
  // The id is read once, so call this after the button has its id. The callbacks keep a pointer to
  // this log, which must stay in place for as long as the button can call them.
  const std::int32_t id = button.ControlId();
  button.onHover = [this, id] { notices.push_back({Notice::kHover, id}); };
  button.onLeave = [this, id] { notices.push_back({Notice::kLeave, id}); };
  button.onPress = [this, id] { notices.push_back({Notice::kPress, id}); };
  button.onClick = [this, id] { notices.push_back({Notice::kClick, id}); };
  button.onRepeat = [this, id](std::uint32_t heldMs) { notices.push_back({Notice::kRepeat, id, heldMs}); };
}

std::vector<Notice::Kind> NoticeLog::Kinds() const {
  std::vector<Notice::Kind> kinds;
  for (const Notice& notice : notices) kinds.push_back(notice.kind);
  return kinds;
}

std::size_t NoticeLog::Count(Notice::Kind kind) const {
  return std::size_t(std::count_if(notices.begin(), notices.end(), [kind](const Notice& n) { return n.kind == kind; }));
}

ScopedWorkArea::ScopedWorkArea(skin::PxRect area) : area_(area) { skin::SetWorkAreaProvider(this); }

// This clears the provider and does not bring back an earlier one, so two of these must not
// overlap.
ScopedWorkArea::~ScopedWorkArea() { skin::SetWorkAreaProvider(nullptr); }

void Settle() {
  // Handling one event can post another, such as a repaint after a resize; the further passes pick
  // those up.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void SendMove(QWidget* widget, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // A move is caused by no button, hence NoButton; `buttons` holds those kept down. sendEvent
  // delivers at once and takes no ownership, so the event can live on the stack.
  QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, buttons, modifiers);
  QCoreApplication::sendEvent(widget, &move);
}

}  // namespace vxt::test
