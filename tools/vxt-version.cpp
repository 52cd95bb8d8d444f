// vxt-version FILE: prints the four-part file version that FILE carries in its
// version note, as "a.b.c.d". Exit status 0, 1 when FILE has no readable note, 2 on
// wrong usage.
#include "platform/process/VersionNote.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxt-version FILE\n");
    return 2;
  }
  const auto version = vxt::platform::readVersionNote(argv[1]);
  if (!version) {
    std::fprintf(stderr, "vxt-version: %s: no version note\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", vxt::platform::toString(*version).c_str());
  return 0;
}
