/*
 * Finds a sound card's number by comparing the usbid files of cardN folders under the device root
 * with the wanted USB ids, and builds the ALSA device name for a given card number.
 */
#include "platform/audio/SoundCards.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/DeviceRoot.h"

namespace vxt::platform {

namespace {

namespace fs = std::filesystem;

bool usbIdMatches(const fs::path& file, uint16_t vendor, uint16_t product) {
  std::ifstream in(file);
  std::string text;
  if (!std::getline(in, text)) return false;
  char expected[16];
  // Ids are padded to four lower-case hex digits, so 0x12 and 0xab give "0012:00ab"; the file's
  // text is lowered to match.
  std::snprintf(expected, sizeof expected, "%04x:%04x", vendor, product);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.rfind(expected, 0) == 0;
}

}  // namespace

std::optional<int> findSoundCardByUsbId(uint16_t vendorId, uint16_t productId) {
  std::error_code ec;
  std::optional<int> found;
  for (const auto& entry : fs::directory_iterator(deviceRoot() / "proc/asound", ec)) {
    std::string name = entry.path().filename().string();
    // A bare "card" would otherwise parse as card 0, since strtol finds no digits and stops at the
    // terminator.
    if (name.rfind("card", 0) != 0 || name.size() == 4) continue;
    char* end = nullptr;
    long card = std::strtol(name.c_str() + 4, &end, 10);
    if (*end != '\0' || card < 0 || card > 255) continue;
    // Directory order is unspecified, so the lowest match is tracked instead of taking the first.
    if (usbIdMatches(entry.path() / "usbid", vendorId, productId) && (!found || card < *found))
      found = static_cast<int>(card);
  }
  return found;
}

std::string consoleCardDevice(int card) { return "voxtrel:CARD=" + std::to_string(card); }

}  // namespace vxt::platform
