// vxt-skff: packs a bitmap into the SKFF container, unpacks one, and checks one.
#include <cstdio>
#include <string>

#include <QImage>

#include "platform/files/FileContents.h"
#include "platform/process/ProgramOptions.h"
#include "skin/image/PixelStore.h"
#include "skin/image/SkffContainer.h"
#include "skin/image/SkffReader.h"

namespace {

// Taken from the skin reader, so the tool and the reader share one size limit.
constexpr size_t kMaxFile = vxt::skin::CPXSkffReader::kMaxFileSize;

const char* kUsage =
    "usage: vxt-skff pack BITMAP.bmp OUT.skff\n"
    "       vxt-skff unpack IN.skff OUT.bmp\n"
    "       vxt-skff check FILE.skff\n"
    "       vxt-skff --help | --version\n";

// Prints the reason itself, so callers only have to turn false into an exit status. The size limit
// applies to bitmaps and containers alike.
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
  // Unpacking goes first because it can explain a failure in words, while the reader below returns
  // only a number. The unpacked bitmap is dropped here.
  if (!vxt::skin::UnpackSkff(data, &error)) {
    std::fprintf(stderr, "vxt-skff: %s: %s\n", path, error.c_str());
    return 1;
  }
  QImage bitmap;
  vxt::skin::PixelStore pixels;
  // Gets the container bytes, not the bitmap unpacked above, so the reader goes through its own
  // whole path. Zero means success.
  uint32_t result = vxt::skin::CPXSkffReader().ReadData(data, 32, bitmap, pixels);
  if (result != 0) {
    std::fprintf(stderr, "vxt-skff: %s: the skin engine refuses it (0x%06X)\n", path, result);
    return 1;
  }
  std::printf("%s: %d x %d, SKFF ok\n", path, bitmap.width(), bitmap.height());
  return 0;
}

// Anything other than pack is treated as unpack; main lets only these two commands through.
int convert(const std::string& command, const char* input, const char* output) {
  std::string data, error;
  if (!readFile(input, data)) return 1;
  if (command == "pack") {
    // The size test must stay first, as a file of one byte has no second letter to compare. Only
    // the two signature letters are examined before packing.
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') {
      std::fprintf(stderr, "vxt-skff: %s is not a bitmap file\n", input);
      return 1;
    }
    return writeFile(output, vxt::skin::PackSkff(data)) ? 0 : 1;
  }
  auto bitmap = vxt::skin::UnpackSkff(data, &error);
  if (!bitmap) {
    std::fprintf(stderr, "vxt-skff: %s: %s\n", input, error.c_str());
    return 1;
  }
  return writeFile(output, *bitmap) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto line = vxt::platform::parseCommandLine(argc, argv, {}, kUsage, VXT_FILE_VERSION, &status);
  // Without a parsed line there is nothing to run, and status already holds the exit code.
  if (!line) return status;
  // A reference into line, which lives until main returns.
  const std::vector<std::string>& w = line->operands;
  const std::string command = w.empty() ? "" : w[0];
  if (command == "check" && w.size() == 2) return check(w[1].c_str());
  if ((command == "pack" || command == "unpack") && w.size() == 3) return convert(command, w[1].c_str(), w[2].c_str());
  // Reached only by a known command with the wrong number of operands, so "pack a.bmp" is told
  // about its operands and not called unknown.
  if (command == "check" || command == "pack" || command == "unpack")
    return vxt::platform::commandLineError("vxt-skff", "wrong operands for " + command);
  return vxt::platform::commandLineError("vxt-skff", command.empty() ? "no command" : "unknown command: " + command);
}
