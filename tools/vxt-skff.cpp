// vxt-skff: packs a bitmap into the SKFF container, unpacks one, and checks one.
#include <cstdio>
#include <string>

#include <QImage>

#include "platform/FileContents.h"
#include "skin/image/PixelStore.h"
#include "skin/image/SkffContainer.h"
#include "skin/image/SkffReader.h"

namespace {

constexpr size_t kMaxFile = vxt::CPXSkffReader::kMaxFileSize;

const char* kUsage =
    "usage: vxt-skff pack BITMAP.bmp OUT.skff\n"
    "       vxt-skff unpack IN.skff OUT.bmp\n"
    "       vxt-skff check FILE.skff\n";

bool readFile(const char* path, std::string& data) {
  if (std::error_code ec = vxt::platform::readFileLimited(path, kMaxFile, data)) {
    std::fprintf(stderr, "vxt-skff: %s: %s\n", path, ec.message().c_str());
    return false;
  }
  return true;
}

bool writeFile(const char* path, const std::string& data) {
  if (std::error_code ec = vxt::platform::replaceFileAtomically(path, data, 0644)) {
    std::fprintf(stderr, "vxt-skff: cannot write %s: %s\n", path, ec.message().c_str());
    return false;
  }
  return true;
}

// The container and the bitmap inside, as the skin engine reads them.
int check(const char* path) {
  std::string data, error;
  if (!readFile(path, data)) return 1;
  if (!vxt::UnpackSkff(data, &error)) {
    std::fprintf(stderr, "vxt-skff: %s: %s\n", path, error.c_str());
    return 1;
  }
  QImage bitmap;
  vxt::PixelStore pixels;
  uint32_t result = vxt::CPXSkffReader().ReadData(data, 32, bitmap, pixels);
  if (result != 0) {
    std::fprintf(stderr, "vxt-skff: %s: the skin engine refuses it (0x%06X)\n", path, result);
    return 1;
  }
  std::printf("%s: %d x %d, SKFF ok\n", path, bitmap.width(), bitmap.height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "check" && argc == 3) return check(argv[2]);
  if ((command == "pack" || command == "unpack") && argc == 4) {
    std::string data, error;
    if (!readFile(argv[2], data)) return 1;
    if (command == "pack") {
      if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') {
        std::fprintf(stderr, "vxt-skff: %s is not a bitmap file\n", argv[2]);
        return 1;
      }
      return writeFile(argv[3], vxt::PackSkff(data)) ? 0 : 1;
    }
    auto bitmap = vxt::UnpackSkff(data, &error);
    if (!bitmap) {
      std::fprintf(stderr, "vxt-skff: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    return writeFile(argv[3], *bitmap) ? 0 : 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
