// Loading a skin the size of the control panel's: a dialog of three 400 x 300 pages, its
// positioning image and forty control images of four rounded states each. BM_LoadSkin is
// the whole LoadSkin (script, decoding, cutting, positions, checks); BM_DecodeWithQImage
// decodes the same files with QImage alone, the yardstick for the engine's overhead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "BmpWriter.h"
#include "skin/core/SkinLog.h"
#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"

namespace {

constexpr int kPages = 3;
constexpr int kPageWidth = 400;
constexpr int kPageHeight = 300;
constexpr int kControls = 40;
constexpr QRgb kKey = qRgb(255, 0, 255);

std::string ControlName(int i) { return "control" + std::to_string(i); }
// The low byte is red, then green, then blue. Control 0 gets red 16 and control 39 red 211, with
// green 128 and blue 64 throughout. Each control needs its own colour, and past index 47 the sum
// would no longer fit in the red byte.
vxt::skin::COLORREF ControlColor(int i) { return vxt::skin::COLORREF(0x10 + i * 5) | 0x00408000; }
// Eight controls to a row. Control 39 is in column 7, row 4, at (346, 234), and its 40 x 24 pixels
// still fit in the first 400 x 300 page.
QRect ControlRect(int i) { return QRect(10 + (i % 8) * 48, 10 + (i / 8) * 56, 40, 24); }

// `count` pictures separated by a key column, each a rounded shape over the key.
QImage Strips(int count, int width, int height, int radius) {
  // The final -1 drops the key column after the last picture: three pages of 400 give 1202 pixels,
  // four states of 40 give 163.
  QImage image(count * (width + 1) - 1, height, QImage::Format_RGB32);
  image.fill(kKey);
  QPainter painter(&image);
  // Without this the default pen would add a black outline. Antialiasing is off by default in
  // QPainter, so the edges hold no blends of brush and key colour.
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    painter.setBrush(QColor::fromHsv((i * 40) % 360, 160, 200));
    painter.drawRoundedRect(QRect(i * (width + 1), 0, width, height), radius, radius);
  }
  return image;
}

// Draws and writes the whole skin on construction, and owns the folder: the destructor deletes it
// with all its contents.
struct GeneratedSkin {
  std::filesystem::path folder;
  std::vector<std::string> files;

  GeneratedSkin() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vxt-skin-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    std::ofstream(folder / "vxt_script.txt")
        << "ScriptVersion = 1.0; SkinImageType = bmp; SkinTransparentColor = 0xFF00FF; SkinName = Bench;\n";
    Write("MainDlg", Strips(kPages, kPageWidth, kPageHeight, 14));
    // The same size as the MainDlg strip, so a position here is the same position there. Pages are
    // grey on the key colour, and the controls are painted over the first page.
    QImage positions(kPages * (kPageWidth + 1) - 1, kPageHeight, QImage::Format_RGB32);
    positions.fill(kKey);
    QPainter painter(&positions);
    for (int page = 0; page < kPages; ++page) {
      painter.fillRect(page * (kPageWidth + 1), 0, kPageWidth, kPageHeight, QColor(128, 128, 128));
    }
    for (int i = 0; i < kControls; ++i) {
      const vxt::skin::COLORREF c = ControlColor(i);
      painter.fillRect(ControlRect(i), QColor(c & 0xFF, (c >> 8) & 0xFF, c >> 16));
      Write(ControlName(i), Strips(4, 40, 24, 8));
    }
    // Ends painting before the image is handed on, so the painter no longer holds it when it is
    // written.
    painter.end();
    Write("MainDlgPos", positions);
  }
  ~GeneratedSkin() { std::filesystem::remove_all(folder); }

  void Write(const std::string& name, const QImage& image) {
    const std::string path = (folder / (name + ".bmp")).string();
    vxt::skins::writeBmp24(QString::fromStdString(path), image);
    files.push_back(path);
  }
};

const GeneratedSkin& Skin() {
  // Built on the first call and shared by later calls and repetitions; the folder goes when the
  // program exits normally.
  static const GeneratedSkin skin;
  return skin;
}

// Names and colours come from the same helpers that drew the files, which is what ties each
// control to its image and its patch in the positioning image. Control ids run from 40001 to
// 40040.
void Register(vxt::skin::CPXSkinManager& manager) {
  const vxt::skin::PxPageMap pages{{0, 1}, {1, 1}, {2, 1}};
  manager.RegisterObject(40000, "CPXDIALOG", "MainDlg", true, {}, "MainDlgPos", &pages, 3, nullptr);
  for (int i = 0; i < kControls; ++i) {
    manager.RegisterControl(40001 + i, "CPXBUTTON", ControlName(i), true, ControlColor(i), "MainDlg", &pages, 1,
                            nullptr);
  }
}

void BM_LoadSkin(benchmark::State& state) {
  // Calling Skin() here keeps the drawing and writing of the files out of the timed loop.
  const std::string folder = Skin().folder.string();
  const vxt::skin::SkinLogReference log;
  for (auto _ : state) {
    vxt::skin::CPXSkinManager* manager = vxt::skin::AcquireSkinManager();
    manager->SetScriptFileName("vxt_script.txt");
    Register(*manager);
    // Checks the last control as well as the load result: its strip holds four states, so it must
    // be cut into four regions.
    if (!manager->LoadSkin(folder) || manager->GetImage("control39")->GetRegionCount() != 4) {
      state.SkipWithError("the generated skin did not load cleanly");
    }
    manager->Release();
  }
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DecodeWithQImage(benchmark::State& state) {
  for (auto _ : state) {
    // Covers 42 files: the dialog, its positioning image and the 40 controls.
    for (const std::string& file : Skin().files) {
      QImage image(QString::fromStdString(file));
      // Using the pixel pointer keeps the compiler from treating the decoded image as unused.
      benchmark::DoNotOptimize(image.constBits());
    }
  }
}
BENCHMARK(BM_DecodeWithQImage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
