#pragma once
#include <cstdint>
#include <initializer_list>

namespace vxt::api {

class ApiProcess;

// The device services a client process runs beside its sessions: the console's
// HID interface (owner only), its mixer connection, its sound player and the
// keyboard that sends the shortcut keystrokes.
bool findConsole(ApiProcess& p);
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

// Presses the keys in order, then releases them in reverse order (virtual-key codes).
void sendKeystroke(ApiProcess& p, std::initializer_list<uint16_t> keys);

}  // namespace vxt::api
