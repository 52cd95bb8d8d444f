// One paint of the skinned slider during a drag and of the open combo box list, with the
// default skin and the control panel's objects (so the sizes are the real ones).
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "cpl/objects/SkinObjectTable.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/ComboList.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/Slider.h"
#include "skin/manager/SkinManager.h"

namespace {

constexpr std::int32_t kEchoSliderId = vxt::cpl::kEchoSlider;
constexpr std::int32_t kComboId = vxt::cpl::kSourceBox;

// The main window's stand-in: the window the controls are shown in.
class Sink : public QWidget {
 public:
  // Waits until the window is really exposed, since a paint measured before that could be skipped
  // by Qt. There is no useful result without a window, so failure aborts the process.
  Sink() {
    resize(600, 400);
    show();
    if (!QTest::qWaitForWindowExposed(this)) std::abort();
  }
};

// Registers each table entry first and loads the skin last, so the load already knows the objects.
// The caller must call Release() on the returned manager.
vxt::skin::CPXSkinManager* LoadStageSkin() {
  vxt::skin::CPXSkinManager* manager = vxt::skin::AcquireSkinManager();
  manager->SetScriptFileName(vxt::cpl::kScriptFileName);
  manager->SetTitle("Controls Bench", "");
  for (const vxt::cpl::SkinObjectEntry& entry : vxt::cpl::skinObjectTable()) {
    vxt::skin::PxPageMap pages;
    for (int page = 0; page < vxt::cpl::kMainPageCount; ++page) {
      // Turns a bit mask into a page map: a mask of 5 (binary 101) marks pages 0 and 2. Pages
      // without a bit get no entry.
      if (entry.pages & (1u << page)) pages[page] = 1;
    }
    // The same argument has two meanings: a dialog passes its positioning image, everything else
    // the name of its parent.
    const std::string text = std::string(entry.typeTag) == "CPXDIALOG" ? entry.positioningImage : entry.parent;
    // Entries of this kind bring their own rectangle; the others are registered with a positioning
    // colour in its place.
    if (entry.call == vxt::cpl::SkinCall::Object) {
      const vxt::skin::PxRect rect{entry.rect[0], entry.rect[1], entry.rect[2], entry.rect[3]};
      manager->RegisterObject(entry.id, entry.typeTag, entry.name, true, rect, text, &pages, entry.valueCount, nullptr);
    } else {
      manager->RegisterControl(entry.id, entry.typeTag, entry.name, true, entry.positioningColour, text, &pages,
                               entry.valueCount, nullptr);
    }
  }
  manager->LoadSkin(VXT_SKINS_DIR "/stage");
  return manager;
}

// sendEvent delivers directly, so the widget has handled the event when this returns. A move names
// no button as its cause, because none changed; the held ones are passed in `buttons`.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
  QMouseEvent event(type, point, widget->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void BM_SliderPaintDuringDrag(benchmark::State& state) {
  vxt::skin::CPXSkinManager* manager = LoadStageSkin();
  {
    // The inner scope destroys the control and its window before the manager is released. The
    // parent is declared first so that it goes last: a Qt parent deletes the children it still
    // has, which must not happen to an object on the stack.
    Sink parent;
    vxt::skin::CPXSlider slider;
    slider.Create(kEchoSliderId, &parent);
    slider.SetRange(-12, 12);
    int reports = 0;
    slider.onTrack = [&reports](int) { ++reports; };
    const int y = slider.height() / 2;
    // Pressed once before the loop and released after it, so the timed moves arrive with the
    // button held.
    SendMouse(&slider, QEvent::MouseButtonPress, {5, y}, Qt::LeftButton);
    int x = 5;
    for (auto _ : state) {
      // Sweeps right in steps of 3 and jumps back to 5 near the edge. At a width of 100, x runs 5,
      // 8, up to 95 and then 5 again.
      x = x >= slider.width() - 5 ? 5 : x + 3;
      SendMouse(&slider, QEvent::MouseMove, {x, y}, Qt::LeftButton);
      // repaint() paints at once, whereas update() would only queue a paint that could fall
      // outside the iteration.
      slider.repaint();
    }
    SendMouse(&slider, QEvent::MouseButtonRelease, {x, y}, Qt::NoButton);
    // Divided by the iteration count: 30 onTrack calls over 90 moves show as about 0.33.
    state.counters["reports"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
    state.counters["width"] = slider.width();
    state.counters["height"] = slider.height();
  }
  manager->Release();
}
BENCHMARK(BM_SliderPaintDuringDrag)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenComboListPaint(benchmark::State& state) {
  vxt::skin::CPXSkinManager* manager = LoadStageSkin();
  {
    Sink parent;
    vxt::skin::CPXComboBox combo;
    combo.Create(kComboId, &parent, vxt::cpl::kSourceList, vxt::cpl::kSourceListScroll, vxt::cpl::kSourceListUp,
                 vxt::cpl::kSourceListDown, vxt::skin::CPXDialog::kTemplateId, vxt::cpl::kCaptionFontName, "", "",
                 vxt::skin::DT_SINGLELINE | vxt::skin::DT_VCENTER);
    for (const char* line :
         {"Microphone", "Line in", "CD player", "Stereo mix", "Wave", "MIDI", "Aux", "Phone", "Video", "Mono mix"}) {
      combo.AddString(line, false);
    }
    combo.SetSelection(3);
    vxt::skin::CPXComboList* list = combo.List();
    list->Open(QPoint(100, 100));
    // The list is waited for separately, as the wait in Sink covers only the parent window.
    if (!QTest::qWaitForWindowExposed(list)) std::abort();
    for (auto _ : state) list->repaint();
    state.counters["rows"] = list->VisibleRows();
  }
  manager->Release();
}
BENCHMARK(BM_OpenComboListPaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when Qt chooses its platform. A value
  // already in the environment wins, so the benchmark can also run on a real display.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Declared before the application, so the folder is removed only after the application object is
  // gone. The registry variables below point into it.
  QTemporaryDir home;
  ::setenv("VXT_REGISTRY_USER", (home.path() + "/user.reg").toLocal8Bit().constData(), 1);
  ::setenv("VXT_REGISTRY_MACHINE", (home.path() + "/system.reg").toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
