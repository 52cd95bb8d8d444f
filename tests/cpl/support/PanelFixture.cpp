/*
 * Runs the real control panel window inside the test process. One global environment creates the
 * application and loads the skin for the whole test program, while the fixture sets the registry
 * values, the string library and the panel for each test. Controls are found through the skin
 * manager by id and get synthetic mouse events; Pump and WaitFor then let Qt work, since nothing
 * else runs its event loop between a test's steps. A child process can watch the device API as a
 * second client, and MessageBoxRecorder answers boxes that would otherwise block the test.
 */
#include "cpl/support/PanelFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegion>
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include "cpl/PanelConstants.h"
#include "cpl/objects/SkinObjectRegistration.h"
#include "cpl/objects/SkinObjectTable.h"
#include "cpl/strlib/PxStrLib.h"
#include "skin/manager/SkinManager.h"

namespace vxt::test {
namespace {

// Filters by the text of the message, whatever its type, and passes the rest on to Qt's usual
// output.
void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The offscreen platform can neither grab the pointer, shape windows nor show a tray.
  if (message.contains(QLatin1String("does not support")) || message.contains(QLatin1String("system tray"))) return;
  qt_message_output(type, context, message);
}

// One application and one skin manager with the stage skin per test program, as the
// start-up of the control panel leaves them.
class PanelEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The handler and the platform have to be in place before the QApplication, which loads the
    // platform plugin as it is constructed. A platform chosen by the caller is kept.
    qInstallMessageHandler(QuietPlatformWarnings);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // Tests close and rebuild the panel; with Qt's default, closing the last window would ask the
    // application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    manager_ = skin::AcquireSkinManager();
    manager_->SetTitle(cpl::kPanelTitle, "");
    manager_->SetScriptFileName(cpl::kScriptFileName);
    manager_->SetSkinPaletteFile(cpl::kPaletteFileName);
    manager_->SetDefaultPaletteFile(cpl::kPaletteFileName);
    // The object types, like the names and folders, are handed over before LoadSkin, which works
    // with them.
    cpl::RegisterSkinObjects(*manager_);
    manager_->SetDefaultSkinFolder(VXT_STAGE_SKIN);
    manager_->SetCurrentSkinFolder(VXT_STAGE_SKIN);
    ASSERT_TRUE(manager_->LoadSkin(manager_->CurrentSkinFolder()));
  }
  void TearDown() override {
    // Acquired in SetUp and held until here, around the short acquire and release pairs in
    // window(). It goes before the application does.
    manager_->Release();
    app_.reset();
  }

 private:
  // QApplication refers to argc and argv for as long as it lives, so they are members declared
  // ahead of app_ and are destroyed after it.
  int argc_ = 1;
  char name_[8] = "cpl";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  skin::CPXSkinManager* manager_ = nullptr;
};

// Initialised before main, which registers the environment ahead of the test run without a main of
// our own. GoogleTest takes ownership of the object.
const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return true;
}();

// `buttons` is the state after the event, so a release carries none. A move has no causing button,
// even during a drag. The event goes straight to the widget, and its handlers have run when this
// returns.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void PanelFixture::SetUp() {
  VirtualConsoleFixture::SetUp();
  // A failed ASSERT in the base class returns from its own SetUp only, so this one has to stop by
  // itself.
  if (HasFatalFailure()) return;
  setProductText("msgPath", VXT_MESSAGES_DIR);
  setProductText("curSkinPath", VXT_STAGE_SKIN);
  setProductText("skinPath", VXT_STAGE_SKIN);
  // Comes after msgPath is stored, because the library is told the key and value name to read the
  // folder from.
  ASSERT_EQ(PxInitStrTools(cpl::kProductKey, cpl::kMessagePathValue), eGetMsgOk);
}

void PanelFixture::TearDown() {
  // The watching client and the panel end first, while the virtual console they use still exists.
  watcher_.reset();
  DestroyPanel();
  VirtualConsoleFixture::TearDown();
}

void PanelFixture::DestroyPanel() {
  if (!panel_) return;
  // Read before the panel is destroyed, since the index is needed afterwards. 0 means that it
  // never registered.
  const uint32_t index = panel_->ClientIndex();
  panel_.reset();
  // The program ends its registration by ending; a test ends it by hand, so that the
  // library lets go of this test's console.
  if (index) VXT_Close(index);
}

cpl::CMainDlg& PanelFixture::StartPanel(bool hide, bool readable) {
  panel_ = std::make_unique<cpl::CMainDlg>(cpl::kMainDialog);
  panel_->SetHidden(hide);
  // Modeless, so that the call returns and the test itself decides when events are processed.
  panel_->CreateModeless();
  // A console present at the start becomes ready once this process has opened it.
  if (readable && panel_->Present() && panel_->ClientIndex() != 0) {
    EXPECT_TRUE(WaitFor([] {
      int32_t value = 0;
      return VXT_IsKaraokeEffectEnabled(&value) == VXT_OK;
    }));
  }
  Pump(std::chrono::milliseconds(50));
  return *panel_;
}

QWidget* PanelFixture::window(int32_t id) {
  skin::CPXSkinManager* manager = skin::AcquireSkinManager();
  skin::CPXSkinObject object;
  manager->GetObject(id, object);
  manager->Release();
  // Gives null if the skin object's window is not a QWidget.
  return dynamic_cast<QWidget*>(object.window);
}

bool PanelFixture::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tried before the clock, so one that already holds returns true without
  // processing an event, even with a timeout of zero.
  while (!done()) {
    if (timer.elapsed() > timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void PanelFixture::Pump(std::chrono::milliseconds time) {
  // The condition never holds, so events are processed for the full time.
  WaitFor([] { return false; }, time);
}

void PanelFixture::Click(QWidget* control, QPoint at) {
  SendMouse(control, QEvent::MouseMove, at, Qt::NoButton);
  SendMouse(control, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(control, QEvent::MouseButtonRelease, at, Qt::NoButton);
  Pump(std::chrono::milliseconds(20));
}

void PanelFixture::Click(QWidget* control) {
  // Inside the control's shape: a check box's window also spans the room for its caption.
  const QRegion shape = control->mask();
  // The mask may consist of several rectangles; the centre of the first lies inside the shape,
  // which the centre of the whole window need not do. No mask means the whole widget is the shape.
  Click(control, shape.isEmpty() ? control->rect().center() : shape.begin()->center());
}

// `step` runs once more than `path` has points: three points give four calls. With an empty path
// the release happens at `from`.
void PanelFixture::Drag(QWidget* slider, QPoint from, const std::vector<QPoint>& path,
                        const std::function<void()>& step) {
  SendMouse(slider, QEvent::MouseMove, from, Qt::NoButton);
  SendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Pump(std::chrono::milliseconds(20));
  step();
  for (const QPoint& point : path) {
    SendMouse(slider, QEvent::MouseMove, point, Qt::LeftButton);
    Pump(std::chrono::milliseconds(20));
    step();
  }
  SendMouse(slider, QEvent::MouseButtonRelease, path.empty() ? from : path.back(), Qt::NoButton);
  // Paints at once, so a picture taken after the drag shows the final position.
  slider->repaint();
  Pump(std::chrono::milliseconds(20));
}

void PanelFixture::StartWatcher() {
  watcher_ = std::make_unique<ChildProgram>(std::vector<std::string>{VXT_VXTCTL, "watch"});
  ASSERT_TRUE(watcher_->started());
  // Waits for the greeting, so the watcher is running before the test causes anything to watch.
  // This line is consumed here and does not appear in watched_.
  const auto first = watcher_->readLine(std::chrono::seconds(20));
  ASSERT_TRUE(first.has_value());
  // rfind from position 0 can match at the very start only, which makes it a prefix test.
  ASSERT_EQ(first->rfind("watching", 0), 0u) << *first;
}

std::vector<std::string> PanelFixture::WatchedUntil(const std::string& line, int count) {
  int seen = 0;
  // Lines from earlier calls count too: to wait for a second occurrence of the same line, ask for
  // a count of 2.
  for (const std::string& l : watched_) seen += l == line;
  while (seen < count) {
    // The 20 seconds apply to each line, not to the whole wait. When they pass, the lines
    // collected so far are returned.
    const auto next = watcher_->readLine(std::chrono::seconds(20));
    if (!next) break;
    watched_.push_back(*next);
    seen += *next == line;
  }
  return watched_;
}

int PanelFixture::vxtctl(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv{VXT_VXTCTL};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramOutput result = runProgram(argv);
  if (out) *out = result.out;
  // -1 stands for a run that yielded no exit code.
  return result.exitCode.value_or(-1);
}

void PanelFixture::setProductText(const std::string& name, const std::string& text) {
  setProductValue(name, platform::RegistryValue::string(text));
}

// Defined here so that the header needs no QTimer.
struct MessageBoxRecorder::Poller {
  QTimer timer;
};

MessageBoxRecorder::MessageBoxRecorder() : poller_(std::make_unique<Poller>()) {
  // A modal box runs its own event loop, in which this timer still fires; that is how a box is
  // answered while the code that showed it is blocked.
  QObject::connect(&poller_->timer, &QTimer::timeout, [this] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      boxes_.push_back({box->windowTitle(), box->text(), static_cast<int>(box->icon())});
      // Closing hides the box, so the next tick skips it and it is recorded once.
      box->done(QMessageBox::Ok);
    }
  });
  poller_->timer.start(20);
}

// Defined where Poller is complete, as unique_ptr needs that to delete it.
MessageBoxRecorder::~MessageBoxRecorder() = default;

}  // namespace vxt::test
