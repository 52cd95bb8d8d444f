// The ALSA backend on the machine's own sound cards, where it has any: each in turn
// taken for the console's card (a device root whose card N has the console's USB ids)
// and reached through the configuration the package installs.
#include "mixer/AlsaMixerBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vxt;

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kVendor = 0x1d5a, kProduct = 0x0001;

std::vector<int> machineCards() {
  std::vector<int> cards;
  for (int card = 0; card < 32; ++card)
    if (fs::exists("/proc/asound/card" + std::to_string(card))) cards.push_back(card);
  return cards;
}

TEST(AlsaBackend, ReadsEveryControlOfEachCardTakenForTheConsoles) {
  std::vector<int> cards = machineCards();
  if (cards.empty()) GTEST_SKIP() << "no sound card in /proc/asound on this machine";
  char root[] = "/tmp/vxt-cards-XXXXXX";
  ASSERT_TRUE(::mkdtemp(root));
  ::setenv("VXT_DEVICE_ROOT", root, 1);
  ::setenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" VXT_INSTALLED_ALSA_CONFIG, 1);
  for (int card : cards) {
    fs::remove_all(fs::path(root) / "proc");
    fs::create_directories(fs::path(root) / "proc/asound" / ("card" + std::to_string(card)));
    std::ofstream(fs::path(root) / "proc/asound" / ("card" + std::to_string(card)) / "usbid") << "1d5a:0001\n";
    mixer::AlsaMixerBackend backend(kVendor, kProduct);
    ASSERT_EQ(backend.deviceCount(), 1u);
    uint32_t d = 0;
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
          uint32_t channels = c.type == mixer::kMixerControlMux || c.type == mixer::kMixerControlOnOff ? 1 : 0;
          if (!channels)
            channels = (id == line->lineId ? line->channels : device->sourceLine(dest, (id >> 16) - 1)->channels);
          EXPECT_TRUE(device->getDetails(c.controlId, channels, c.items, values)) << c.name;
        }
      }
    }
    device->handleEvents();
  }
  fs::remove_all(root);
}

}  // namespace
