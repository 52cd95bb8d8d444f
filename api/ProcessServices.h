#pragma once
#include <cstdint>
#include <span>

namespace vxt::api {

class ApiProcess;

// The device services a client process runs beside its sessions: the console's
// HID interface (owner only), its mixer connection, its sound player and the
// keyboard that sends the shortcut keystrokes.
bool findConsole(ApiProcess& p);
// Opens the console's HID interface and, when it is open, the keyboard.
bool openDevice(ApiProcess& p);
void closeDevice(ApiProcess& p);

void openMixer(ApiProcess& p);
void closeMixer(ApiProcess& p);
void selectRecordingSource(ApiProcess& p, int source);
void togglePlaybackMute(ApiProcess& p);

// Creates the player and loads the five sounds from the registry.
void createSoundPlayer(ApiProcess& p);
void stopSound(ApiProcess& p);
void destroySoundPlayer(ApiProcess& p);
// Plays the sound bound to effect 0..4 (applause, shriek, laughter, boo, explosion).
void playSound(ApiProcess& p, int effect);

// The owner's keyboard for the shortcut keys, made when it opens the device so that the
// desktop has picked it up before the first shortcut; a failure is logged once per reason
// and the keyboard is tried again at the next shortcut.
void openKeyboard(ApiProcess& p);
// Presses the keys in order, then releases them in reverse order (virtual-key codes). A
// keyboard that no longer takes keys is made again once.
void sendKeystroke(ApiProcess& p, std::span<const uint16_t> keys);

}  // namespace vxt::api
