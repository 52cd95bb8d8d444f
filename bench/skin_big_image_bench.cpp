// What one big image costs the skin engine, in time and in peak memory (run one benchmark
// per process, with --benchmark_filter, for its own peak). Each iteration loads the file
// and cuts it into regions, or measures it as a positioning image:
// - BM_CutOutline: 8192 x 4096 pixels at 8 bits (a 32 MB file), one picture with rounded
//   corners (one rectangle per row in the corners): accepted.
// - BM_CutCheckerboard: the same size, a checkerboard of the key and one colour: one
//   rectangle per two pixels, refused at the rectangle budget.
// - BM_PositionNoise: 4096 x 4096 pixels at 24 bits, each of its own colour: refused at
//   the colour budget.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>
#include <QList>

#include "bench/support/BenchFolder.h"
#include "skin/core/SkinLog.h"
#include "skin/image/Image.h"

namespace {

constexpr QRgb kKey = qRgb(255, 0, 255);

// 8 bits per pixel, index 0 the key: a 256-entry table makes Qt write an 8-bit file.
QImage Indexed(int width, int height, const std::function<uchar(int x, int y)>& index) {
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(48, 48, 48));
  table[0] = kKey;
  image.setColorTable(table);
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < width; ++x) line[x] = index(x, y);
  }
  return image;
}

QImage Outline() {
  constexpr int kWidth = 8192;
  constexpr int kHeight = 4096;
  constexpr int kRadius = 600;
  return Indexed(kWidth, kHeight, [](int x, int y) {
    const int dx = std::max({kRadius - x, x - (kWidth - 1 - kRadius), 0});
    const int dy = std::max({kRadius - y, y - (kHeight - 1 - kRadius), 0});
    return uchar(dx * dx + dy * dy <= kRadius * kRadius ? 1 : 0);
  });
}

QImage Checkerboard() {
  return Indexed(8192, 4096, [](int x, int y) { return uchar((x + y) & 1); });
}

QImage Noise() {
  QImage image(4096, 4096, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | QRgb(y * 4096 + x);
  }
  return image;
}

double PeakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Writes the picture `make` draws as a bitmap file and lets it go, then runs `step` on the
// file, loaded afresh, per iteration.
void Run(benchmark::State& state, const std::function<QImage()>& make,
         const std::function<vxt::skin::PxResult(vxt::skin::CPXImage&)>& step, vxt::skin::PxResult expected) {
  const vxt::bench::BenchFolder bench("vxt-big-image");
  const std::filesystem::path& folder = bench.path();
  const std::string path = (folder / "big.bmp").string();
  if (!make().save(QString::fromStdString(path), "BMP")) state.SkipWithError("cannot write the bitmap");
  const vxt::skin::SkinLogReference log;
  for (auto _ : state) {
    vxt::skin::CPXImage image(folder.string() + "/", "", "bmp", 0x00FF00FF);
    if (image.LoadFile(path) != vxt::skin::PX_OK || step(image) != expected) state.SkipWithError("unexpected result");
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["peak_MiB"] = PeakMiB();
}

void BM_CutOutline(benchmark::State& state) {
  Run(
      state, Outline, [](vxt::skin::CPXImage& image) { return image.CutRegions(); }, vxt::skin::PX_OK);
}
BENCHMARK(BM_CutOutline)->Unit(benchmark::kMillisecond);

void BM_CutCheckerboard(benchmark::State& state) {
  Run(
      state, Checkerboard, [](vxt::skin::CPXImage& image) { return image.CutRegions(); }, vxt::skin::PX_E_RESOURCE);
}
BENCHMARK(BM_CutCheckerboard)->Unit(benchmark::kMillisecond);

void BM_PositionNoise(benchmark::State& state) {
  Run(
      state, Noise, [](vxt::skin::CPXImage& image) { return image.ComputePositions(false, 0); },
      vxt::skin::PX_E_RESOURCE);
}
BENCHMARK(BM_PositionNoise)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
