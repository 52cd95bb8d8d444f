/*
 * Keeps control values in a mapped file, as a header followed by fixed-size slots, and signals
 * changes to other processes through inotify. Opening sets up the watch, resets a file whose
 * header does not match, and records the generation and serials as a baseline. A write changes the
 * slot and its serial under the file lock and then touches the file; takeChanges compares the
 * serials with the baseline and moves it forward.
 */
#include "mixer/MixerStateFile.h"

#include "mixer/MixerLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vxt {

struct MixerStateFile::Header {
  uint32_t magic;
  uint32_t format;
  uint32_t slotCount;
  uint32_t generation;
  uint32_t writes;
  uint32_t reserved[3];
};

struct MixerStateFile::Slot {
  uint32_t serial;
  uint32_t count;
  uint32_t values[kMaxControlValues];
};

namespace {
constexpr uint32_t kMagic = 0x584D5856;  // "VXMX"
constexpr uint32_t kFormat = 1;
// A burst of writes to one control between two looks reports at most this many changes.
constexpr uint32_t kMaxRepeats = 16;
}  // namespace

std::unique_ptr<MixerStateFile> MixerStateFile::openExisting(const std::filesystem::path& path,
                                                             const Defaults& defaults,
                                                             std::error_code& ec) {
  // A path that exists but is, say, a directory gives false with no error, so one is supplied for
  // the null result.
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  return open(path, defaults, ec);
}

std::unique_ptr<MixerStateFile> MixerStateFile::open(const std::filesystem::path& path,
                                                     const Defaults& defaults, std::error_code& ec) {
  uint32_t slots = static_cast<uint32_t>(defaults.size());
  // Checked before the file is opened, so bad defaults neither create nor reset it; a ninth value
  // would run past Slot::values.
  for (const auto& d : defaults) {
    if (d.size() > kMaxControlValues) {
      ec = std::make_error_code(std::errc::invalid_argument);
      return nullptr;
    }
  }
  auto file = platform::MappedFile::open(path, sizeof(Header) + slots * sizeof(Slot), ec);
  if (!file) return nullptr;
  // Watch before the first look, so that no write between the two goes unseen.
  platform::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!watch || ::inotify_add_watch(watch.get(), path.c_str(), IN_MODIFY) < 0) {
    ec = {errno, std::system_category()};
    return nullptr;
  }
  std::unique_ptr<MixerStateFile> store(new MixerStateFile(std::move(file), std::move(watch), slots));
  {
    auto guard = store->file_->lock();
    Header& h = store->header();
    if (h.magic != kMagic || h.format != kFormat || h.slotCount != slots) {
      // Saved before the header is cleared: stores that remembered generation 4 must find 5, or
      // they would miss the reset.
      uint32_t generation = h.generation + 1;
      h = Header{};
      h.magic = kMagic;
      h.format = kFormat;
      h.slotCount = slots;
      h.generation = generation;
      for (uint32_t i = 0; i < slots; ++i) {
        Slot& s = store->slot(i);
        s = Slot{};
        s.count = static_cast<uint32_t>(defaults[i].size());
        std::copy(defaults[i].begin(), defaults[i].end(), s.values);
      }
      store->touch(offsetof(Header, generation));
    }
    // Still under the lock, so this store does not report its own reset, yet counts a write that
    // follows.
    store->remember();
  }
  return store;
}

MixerStateFile::MixerStateFile(std::unique_ptr<platform::MappedFile> file, platform::UniqueFd watch,
                               uint32_t slots)
    : file_(std::move(file)), watch_(std::move(watch)), slots_(slots), serials_(slots) {}

MixerStateFile::Header& MixerStateFile::header() const {
  return *static_cast<Header*>(file_->data());
}

MixerStateFile::Slot& MixerStateFile::slot(uint32_t index) const {
  auto* base = static_cast<unsigned char*>(file_->data()) + sizeof(Header);
  return reinterpret_cast<Slot*>(base)[index];
}

// Stores through the mapping raise no inotify event; rewriting a word through
// the descriptor does.
void MixerStateFile::touch(uint32_t offset) {
  // The mapping already holds the new value, so writing the word back changes no data and serves
  // just to raise IN_MODIFY.
  const auto* word = static_cast<const unsigned char*>(file_->data()) + offset;
  ssize_t written = ::pwrite(file_->descriptor(), word, sizeof(uint32_t), offset);
  (void)written;
}

void MixerStateFile::remember() {
  generation_ = header().generation;
  for (uint32_t i = 0; i < slots_; ++i) serials_[i] = slot(i).serial;
}

bool MixerStateFile::read(uint32_t index, std::vector<uint32_t>& values) {
  if (index >= slots_) return false;
  auto guard = file_->lock();
  const Slot& s = slot(index);
  // The caller sizes the vector beforehand: a slot of two values is read only into a vector of
  // two.
  if (s.count != values.size()) return false;
  std::copy(s.values, s.values + s.count, values.begin());
  return true;
}

bool MixerStateFile::write(uint32_t index, const std::vector<uint32_t>& values) {
  if (index >= slots_) return false;
  auto guard = file_->lock();
  Slot& s = slot(index);
  if (s.count != values.size()) return false;
  std::copy(values.begin(), values.end(), s.values);
  // Bumped even when the values are the same as before, so a repeated write is still reported.
  ++s.serial;
  ++header().writes;
  touch(offsetof(Header, writes));
  return true;
}

std::vector<pollfd> MixerStateFile::pollDescriptors() const {
  return {pollfd{watch_.get(), POLLIN, 0}};
}

MixerChanges MixerStateFile::takeChanges() {
  // Drained before the slots are looked at: a write that comes later leaves a new event and wakes
  // the poller again, whereas draining afterwards could swallow it.
  alignas(inotify_event) char buffer[4096];
  while (::read(watch_.get(), buffer, sizeof buffer) > 0) {
  }
  MixerChanges changes;
  auto guard = file_->lock();
  if (header().generation != generation_) {
    changes.lines = true;
  } else {
    for (uint32_t i = 0; i < slots_; ++i) {
      // Unsigned subtraction survives wrap-around: serial 1 against a remembered 0xFFFFFFFF gives
      // 2. Twenty writes since the last look give 16 entries.
      uint32_t count = std::min(slot(i).serial - serials_[i], kMaxRepeats);
      changes.slots.insert(changes.slots.end(), count, i);
    }
  }
  remember();
  return changes;
}

uint32_t MixerStateFile::writeCount() const {
  auto guard = file_->lock();
  return header().writes;
}

}  // namespace vxt
