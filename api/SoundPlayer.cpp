/*
 * Keeps up to five WAV sounds in memory and plays one at a time on the output with the stored USB
 * ids. load fills the slots, and play looks the device up afresh on each call. The destructor
 * stops the playback before it empties the slots.
 */
#include "api/SoundPlayer.h"

#include "platform/core/SystemLog.h"

namespace vxt::api {

bool SoundPlayer::load(const std::filesystem::path& path, int& binding) {
  if (loadedCount_ >= kSlots) return false;
  int slot = 0;
  while (slot < kSlots && slots_[slot]) ++slot;
  if (slot == kSlots) return false;
  std::optional<WavSound> sound = readWavFile(path);
  if (!sound) return false;
  slots_[slot] = std::move(sound);
  ++loadedCount_;
  binding = slot;
  return true;
}

bool SoundPlayer::play(int slot) {
  // Slots fill from 0 and are emptied only together, so after two loads 0 and 1 pass and 2 is
  // refused.
  if (slot < 0 || slot >= loadedCount_ || !slots_[slot]) return false;
  stopAndRelease();
  audioDevice_ = platform::AudioDevice::findByUsbId(vendorId_, productId_);
  if (!audioDevice_) return false;
  buffer_ = audioDevice_->play(slots_[slot]->format, slots_[slot]->data);
  if (!buffer_) {
    platform::logUserProblemOnce(platform::UserProblem::SoundCard,
                                 "the console's sound card " + audioDevice_->name() +
                                     " refuses to play the sound effects (is another program holding it? see "
                                     "'fuser -v /dev/snd/*'; the sound files must be PCM WAV)");
  }
  return buffer_ != nullptr;
}

void SoundPlayer::stopAndRelease() {
  // The playback goes before the device that created it.
  buffer_.reset();
  audioDevice_.reset();
}

void SoundPlayer::releaseAll() {
  for (auto& slot : slots_) slot.reset();
  loadedCount_ = 0;
}

}  // namespace vxt::api
