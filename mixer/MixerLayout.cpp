#include "mixer/MixerLayout.h"

#include "mixer/MixerBackend.h"

namespace vxt::mixer {

uint32_t destinationLineId(uint32_t destination) { return destination; }

uint32_t sourceLineId(uint32_t destination, uint32_t source) { return ((source + 1) << 16) | destination; }

uint32_t controlValueCount(const LayoutLine& line, const LayoutControl& control) {
  if (control.type == kMixerControlMux) return static_cast<uint32_t>(control.sources.size());
  if (control.type == kMixerControlOnOff) return 1;
  return line.channels;
}

namespace {
bool lineIsValid(const LayoutLine& line, size_t sourceCount) {
  if (line.channels == 0) return false;
  for (const LayoutControl& c : line.controls) {
    uint32_t count = controlValueCount(line, c);
    if (count == 0 || count > kMaxControlValues) return false;
    for (uint32_t s : c.sources)
      if (s >= sourceCount) return false;
  }
  return true;
}
}  // namespace

bool layoutIsValid(const MixerLayout& layout) {
  for (const LayoutDestination& d : layout.destinations) {
    if (!lineIsValid(d.line, d.sources.size())) return false;
    // Passing 0 sources rejects a multiplexer on a source line: it would either list a source out
    // of range or have no values.
    for (const LayoutLine& s : d.sources)
      if (!lineIsValid(s, 0)) return false;
  }
  return true;
}

}  // namespace vxt::mixer
