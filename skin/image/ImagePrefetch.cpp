#include "skin/image/ImagePrefetch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/QuietThread.h"
#include "skin/core/ScriptValues.h"
#include "skin/image/BmpReader.h"

namespace vxt::skin {

namespace {

// A few: the load's thread is busy too, and the program's other start-up threads run.
constexpr unsigned kMaxWorkers = 3;
// A skin whose files are bigger together is read by the load alone, one image at a time,
// so that its peak memory stays one image's.
constexpr std::uintmax_t kMaxTotalBytes = 16u << 20;

bool IsBitmapFile(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && dot != 0 && ToUpperAscii(std::string_view(path).substr(dot + 1)) == "BMP";
}

}  // namespace

ImagePrefetch::ImagePrefetch(const std::vector<File>& files, const Keys& keys) : keys_(keys) {
  std::uintmax_t total = 0;
  for (const File& file : files) {
    if (!IsBitmapFile(file.path) || results_.contains(file.path)) continue;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    if (error) continue;
    total += size;
    files_.push_back(file);
    results_.emplace(file.path, std::future<Decoded>());
  }
  if (total > kMaxTotalBytes) files_.clear();
  results_.clear();
  promises_.resize(files_.size());
  for (std::size_t i = 0; i < files_.size(); ++i) results_.emplace(files_[i].path, promises_[i].get_future());
  const unsigned workers = std::min<std::size_t>({kMaxWorkers, std::thread::hardware_concurrency(), files_.size()});
  try {
    for (unsigned i = 0; i < workers; ++i) workers_.push_back(platform::startQuietThread([this] { Work(); }));
  } catch (const std::system_error&) {
  }
  if (workers_.empty()) results_.clear();  // no thread to be had: the load reads every file
}

ImagePrefetch::~ImagePrefetch() {
  for (std::thread& worker : workers_) worker.join();
}

void ImagePrefetch::Work() {
  for (std::size_t i; (i = next_++) < files_.size();) {
    try {
      promises_[i].set_value(Read(files_[i]));
    } catch (...) {
      promises_[i].set_exception(std::current_exception());  // met by the load, as if it had read the file
    }
  }
}

ImagePrefetch::Decoded ImagePrefetch::Read(const File& file) const {
  Decoded decoded;
  CPXBmpReader reader;
  decoded.result = reader.ReadFile(file.path, decoded.bitmap, decoded.pixels);
  if (decoded.result != 0 || decoded.pixels.isNull()) return decoded;
  if (file.positioning) {
    decoded.positions =
        ScanPositions(decoded.pixels, keys_.transparentColor, keys_.useOptimization, keys_.optimizationColor);
    if (decoded.positions->result != PX_OK) decoded.positions.reset();
  } else {
    decoded.cut = CutPixels(decoded.pixels, keys_.transparentColor);
    if (decoded.cut->result == PX_E_RESOURCE) decoded.cut.reset();
  }
  return decoded;
}

bool ImagePrefetch::Take(const std::string& path, Decoded& out) {
  const auto found = results_.find(path);
  if (found == results_.end()) return false;
  out = found->second.get();
  results_.erase(found);
  return out.result == 0;
}

}  // namespace vxt::skin
