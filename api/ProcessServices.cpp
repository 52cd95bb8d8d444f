#include "api/ProcessServices.h"

#include <chrono>
#include <thread>

#include "api/ApiProcess.h"
#include "api/ConsoleIds.h"
#include "api/SoundPlayer.h"
#include "mixer/ConsoleMixer.h"
#include "mixer/SystemMixerBackend.h"
#include "platform/core/SystemLog.h"
#include "platform/input/KeyboardOutput.h"
#include "product/ProductRegistry.h"

namespace vxt::api {

using product::readProductString;

namespace {
constexpr const char* kMixerName = "Velmora Voxtrel";
// How long a desktop takes to pick up a new input device; keys sent sooner are lost.
constexpr auto kKeyboardPickUp = std::chrono::milliseconds(250);
constexpr int kPlaybackConnections = 5, kRecordingConnections = 3;
constexpr const char* kSoundValues[kSoundEffects] = {"soundApplause", "soundShriek", "soundLaughter", "soundBoo",
                                                     "soundExplosion"};
}  // namespace

bool findConsole(ApiProcess& p) {
  return p.hid.find(kConsoleVendorId, kConsoleProductId, kFullIdMask, kFullIdMask, false);
}

// The device can be open although the result is false: the read side stays up when the start
// report is not taken. The keyboard therefore depends on isOpen(), not on the result.
bool openDevice(ApiProcess& p) {
  const bool acknowledged = p.hid.open(kConsoleVendorId, kConsoleProductId, kFullIdMask, kFullIdMask);
  if (p.hid.isOpen()) {
    p.keyboard.reset();
    openKeyboard(p);
  }
  return acknowledged;
}

void closeDevice(ApiProcess& p) {
  p.hid.closeAll();
  p.keyboard.reset();
}

void openMixer(ApiProcess& p) {
  if (!p.mixer)
    p.mixer =
        std::make_unique<mixer::ConsoleMixer>(mixer::makeSystemMixerBackend(), mixer::ConsoleMixer::Client::DeviceApi);
  p.mixer->Open({}, kMixerName, kPlaybackConnections, kRecordingConnections);
}

void closeMixer(ApiProcess& p) {
  if (p.mixer) p.mixer->Close();
}

void selectRecordingSource(ApiProcess& p, int source) {
  if (p.mixer) p.mixer->SelectRecordingItem(static_cast<uint32_t>(source));
}

void togglePlaybackMute(ApiProcess& p) {
  if (!p.mixer) return;
  uint32_t left = 0, right = p.masterMuteRight;
  if (!p.mixer->GetMasterMute(left, right)) return;
  p.masterMuteRight = right;
  // Each channel is inverted on its own: left muted and right not becomes left open and right
  // muted.
  p.mixer->SetMasterMute(left ? 0 : 1, right ? 0 : 1);
}

void createSoundPlayer(ApiProcess& p) {
  p.player = std::make_unique<SoundPlayer>(kConsoleVendorId, kConsoleProductId);
  for (int effect = 0; effect < kSoundEffects; ++effect) {
    // Stays 0 when no path is configured for this effect.
    p.soundBinding[effect] = 0;
    if (auto path = readProductString(kSoundValues[effect])) p.player->load(*path, p.soundBinding[effect]);
  }
}

void stopSound(ApiProcess& p) {
  if (p.player) p.player->stopAndRelease();
}

void destroySoundPlayer(ApiProcess& p) { p.player.reset(); }

void playSound(ApiProcess& p, int effect) {
  // The range check keeps a bad effect number from reading outside soundBinding.
  if (p.player && effect >= 0 && effect < kSoundEffects) p.player->play(p.soundBinding[effect]);
}

void openKeyboard(ApiProcess& p) {
  std::string why;
  p.keyboard = platform::KeyboardOutput::open(&why);
  if (p.keyboard) {
    p.keyboardCreated = std::chrono::steady_clock::now();
    platform::clearUserProblem(platform::UserProblem::Keystrokes);
  } else {
    // The buttons keep working, only the keystrokes are missing.
    platform::logUserProblemOnce(platform::UserProblem::Keystrokes,
                                 "console shortcut keys are not sent: " + why +
                                     " (load the module with 'sudo modprobe uinput'; the package's udev "
                                     "rules give the user at the seat access to /dev/uinput)");
  }
}

void sendKeystroke(ApiProcess& p, std::span<const uint16_t> keys) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!p.keyboard) openKeyboard(p);
    if (!p.keyboard) return;
    std::this_thread::sleep_until(p.keyboardCreated + kKeyboardPickUp);
    bool sent = true;
    for (uint16_t key : keys) sent = sent && p.keyboard->key(key, true);
    for (auto it = std::rbegin(keys); sent && it != std::rend(keys); ++it) sent = p.keyboard->key(*it, false);
    if (sent) return;
    p.keyboard.reset();
  }
}

}  // namespace vxt::api
