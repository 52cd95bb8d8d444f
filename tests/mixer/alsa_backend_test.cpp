// The ALSA backend on the machine's own sound cards, where it has any.
#include "mixer/AlsaMixerBackend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace vxt;

namespace {

bool machineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line))
    if (line.find('[') != std::string::npos) return true;
  return false;
}

TEST(AlsaBackend, ReadsEveryControlOfEveryCard) {
  if (!machineHasSoundCard()) GTEST_SKIP() << "no sound card in /proc/asound/cards on this machine";
  AlsaMixerBackend backend;
  uint32_t count = backend.deviceCount();
  ASSERT_GE(count, 1u);
  for (uint32_t d = 0; d < count; ++d) {
    auto caps = backend.caps(d);
    if (!caps) continue;  // a card whose control device we may not open
    EXPECT_FALSE(caps->productName.empty());
    auto device = backend.open(d, {});
    ASSERT_TRUE(device) << caps->productName;
    EXPECT_FALSE(device->pollDescriptors().empty());
    for (uint32_t dest = 0; dest < caps->destinations; ++dest) {
      auto line = device->destinationLine(dest);
      ASSERT_TRUE(line);
      std::vector<uint32_t> lineIds{line->lineId};
      for (uint32_t s = 0; s < line->connections; ++s) {
        auto source = device->sourceLine(dest, s);
        ASSERT_TRUE(source);
        lineIds.push_back(source->lineId);
      }
      for (uint32_t id : lineIds) {
        auto controls = device->lineControls(id);
        ASSERT_TRUE(controls);
        for (const auto& c : *controls) {
          std::vector<uint32_t> values;
          uint32_t channels = c.type == kMixerControlMux || c.type == kMixerControlOnOff ? 1 : 0;
          if (!channels) channels = (id == line->lineId ? line->channels : device->sourceLine(dest, (id >> 16) - 1)->channels);
          EXPECT_TRUE(device->getDetails(c.controlId, channels, c.items, values)) << c.name;
        }
      }
    }
    device->handleEvents();
  }
}

}  // namespace
