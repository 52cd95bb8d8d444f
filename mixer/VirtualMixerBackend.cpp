/*
 * Treats the presence of the state file as the console being plugged in, and serves its one mixer
 * from that file. Plugging creates the file and unplugging removes it; the queries look for it on
 * each call, so they follow both at once.
 */
#include "mixer/VirtualMixerBackend.h"

#include "mixer/ConsoleLayout.h"
#include "mixer/LayoutMixerDevice.h"
#include "mixer/MixerStateFile.h"

namespace vxt {

std::filesystem::path VirtualMixerBackend::statePath(const std::filesystem::path& root) {
  return root / "mixer.state";
}

std::error_code VirtualMixerBackend::plug(const std::filesystem::path& root) {
  std::error_code ec;
  // The store is dropped at once; the file it leaves behind is the plugged state.
  MixerStateFile::open(statePath(root), consoleMixerDefaults(), ec);
  return ec;
}

std::error_code VirtualMixerBackend::unplug(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::remove(statePath(root), ec);
  return ec;
}

uint32_t VirtualMixerBackend::deviceCount() {
  std::error_code ec;
  return std::filesystem::is_regular_file(statePath(root_), ec) ? 1 : 0;
}

std::optional<MixerCaps> VirtualMixerBackend::caps(uint32_t device) {
  if (device >= deviceCount()) return std::nullopt;
  MixerLayout layout = consoleMixerLayout(windows2000_);
  return MixerCaps{layout.productName, static_cast<uint32_t>(layout.destinations.size())};
}

std::unique_ptr<MixerDevice> VirtualMixerBackend::open(uint32_t device, MixerNotify notify) {
  if (device != 0) return nullptr;
  std::error_code ec;
  // openExisting keeps a client from plugging the mixer in. The defaults must match those of plug,
  // as another slot count would reset the file.
  auto store = MixerStateFile::openExisting(statePath(root_), consoleMixerDefaults(), ec);
  if (!store) return nullptr;
  return LayoutMixerDevice::create(consoleMixerLayout(windows2000_), std::move(store),
                                   std::move(notify));
}

}  // namespace vxt
