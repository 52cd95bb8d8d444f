#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QImage>

#include "skin/image/PixelScans.h"
#include "skin/image/PixelStore.h"

namespace vxt::skin {

// The bitmap files of one skin load, read, converted and cut (or positioned) on a few
// worker threads while the load goes on: the images are independent, and this is most of
// a load's time. A worker does only what CPXBmpReader::ReadFile, CutPixels and
// ScanPositions do, which touch nothing but the file and their own results; the load
// takes each result where it would have read the file itself, in its own order, so that
// what it logs and keeps is the same.
class ImagePrefetch {
 public:
  struct Decoded {
    std::uint32_t result = 0;  // CPXBmpReader::ReadFile's
    QImage bitmap;
    PixelStore pixels;
    std::optional<RegionCut> cut;
    std::optional<PositionScan> positions;
  };
  struct File {
    std::string path;
    bool positioning = false;  // positions are measured, instead of regions cut
  };
  // The skin's keys (CPXSkinManager's SkinKeys) the cuts and positions are made with.
  struct Keys {
    COLORREF transparentColor = 0;
    bool useOptimization = false;
    COLORREF optimizationColor = 0;
  };

  // Starts reading `files` in their order; files that are not bitmap files, or are missing,
  // are left out, and all of them when they are more than a few MiB together.
  ImagePrefetch(const std::vector<File>& files, const Keys& keys);
  // Waits for the workers.
  ~ImagePrefetch();
  ImagePrefetch(const ImagePrefetch&) = delete;
  ImagePrefetch& operator=(const ImagePrefetch&) = delete;

  // What reading `path` gave, waiting for it; false when it was not read here, was taken
  // before (a later load of the same file reads it again), or failed: a failure, or a cut
  // beyond the budget, is left to the load to meet itself, with the memory it has alone.
  bool Take(const std::string& path, Decoded& out);

 private:
  void Work();
  Decoded Read(const File& file) const;

  Keys keys_;
  std::vector<File> files_;
  std::vector<std::promise<Decoded>> promises_;
  std::unordered_map<std::string, std::future<Decoded>> results_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> workers_;
};

}  // namespace vxt::skin
