#include "platform/process/VersionNote.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace vxt::platform {

namespace {

// Note regions are a few hundred bytes; a larger one is not ours and is not read.
constexpr std::uint64_t kMaxNoteRegion = 1 << 20;
constexpr std::size_t kNoteHeaderSize = 12;  // namesz, descsz, type
constexpr std::size_t kVersionWords = 4;

// Random access to a file's bytes; every read is checked against the size first.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  bool contains(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size() && count <= size() - offset;
  }
  bool read(std::uint64_t offset, void* out, std::size_t count) const {
    return contains(offset, count) && readChecked(offset, out, count);
  }

 private:
  virtual bool readChecked(std::uint64_t offset, void* out, std::size_t count) const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  bool readChecked(std::uint64_t offset, void* out, std::size_t count) const override {
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }
  std::span<const std::uint8_t> bytes_;
};

class FileSource final : public ByteSource {
 public:
  // Non-blocking open: a FIFO or device named by an outside path must not hang us;
  // only regular files are read.
  explicit FileSource(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
  }
  ~FileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }

 private:
  // A short read means the file shrank under us: no version rather than stale bytes.
  bool readChecked(std::uint64_t offset, void* out, std::size_t count) const override {
    auto* dest = static_cast<std::uint8_t*>(out);
    while (count > 0) {
      const ssize_t n = ::pread(fd_, dest, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      dest += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  std::uint64_t size_ = 0;
};

// Where a header field lies and how wide it is, for one ELF class.
struct Field {
  std::size_t offset;
  std::size_t width;
};

struct ElfLayout {
  std::size_t headerSize;
  Field phoff, phentsize, phnum, shoff, shentsize, shnum;
  std::size_t sectionSize;
  Field shType, shOffset, shSize, shAlign;
  std::size_t segmentSize;
  Field pType, pOffset, pFilesz, pAlign;
};

#define VXT_FIELD(type, member) \
  Field { offsetof(type, member), sizeof(type::member) }
#define VXT_LAYOUT(bits)                                                                                           \
  ElfLayout {                                                                                                      \
    sizeof(Elf##bits##_Ehdr), VXT_FIELD(Elf##bits##_Ehdr, e_phoff), VXT_FIELD(Elf##bits##_Ehdr, e_phentsize),      \
        VXT_FIELD(Elf##bits##_Ehdr, e_phnum), VXT_FIELD(Elf##bits##_Ehdr, e_shoff),                                \
        VXT_FIELD(Elf##bits##_Ehdr, e_shentsize), VXT_FIELD(Elf##bits##_Ehdr, e_shnum), sizeof(Elf##bits##_Shdr),  \
        VXT_FIELD(Elf##bits##_Shdr, sh_type), VXT_FIELD(Elf##bits##_Shdr, sh_offset),                              \
        VXT_FIELD(Elf##bits##_Shdr, sh_size), VXT_FIELD(Elf##bits##_Shdr, sh_addralign), sizeof(Elf##bits##_Phdr), \
        VXT_FIELD(Elf##bits##_Phdr, p_type), VXT_FIELD(Elf##bits##_Phdr, p_offset),                                \
        VXT_FIELD(Elf##bits##_Phdr, p_filesz), VXT_FIELD(Elf##bits##_Phdr, p_align)                                \
  }
const ElfLayout kElf32 = VXT_LAYOUT(32);
const ElfLayout kElf64 = VXT_LAYOUT(64);
#undef VXT_LAYOUT
#undef VXT_FIELD

std::uint64_t alignUp(std::uint64_t value, std::uint64_t align) { return (value + align - 1) & ~(align - 1); }

class ElfNoteFinder {
 public:
  ElfNoteFinder(const ByteSource& source, const ElfLayout& layout, bool bigEndian)
      : source_(source), layout_(layout), bigEndian_(bigEndian) {}

  std::optional<FileVersion> find() const {
    std::vector<std::uint8_t> header(layout_.headerSize);
    if (!source_.read(0, header.data(), header.size())) return std::nullopt;
    if (auto version = searchSections(header)) return version;
    return searchSegments(header);
  }

 private:
  std::uint64_t load(const std::uint8_t* bytes, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = bigEndian_ ? (width - 1 - i) * 8 : i * 8;
      value |= std::uint64_t{bytes[i]} << shift;
    }
    return value;
  }
  std::uint64_t field(const std::vector<std::uint8_t>& record, Field f) const {
    return load(record.data() + f.offset, f.width);
  }

  // Entries are read one by one: a forged count never makes us allocate a table.
  std::optional<FileVersion> searchSections(const std::vector<std::uint8_t>& header) const {
    const std::uint64_t offset = field(header, layout_.shoff);
    const std::uint64_t entrySize = field(header, layout_.shentsize);
    const std::uint64_t count = field(header, layout_.shnum);
    if (offset == 0 || entrySize < layout_.sectionSize || !source_.contains(offset, count * entrySize))
      return std::nullopt;
    std::vector<std::uint8_t> entry(layout_.sectionSize);
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!source_.read(offset + i * entrySize, entry.data(), entry.size())) return std::nullopt;
      if (field(entry, layout_.shType) != SHT_NOTE) continue;
      if (auto version =
              searchNotes(field(entry, layout_.shOffset), field(entry, layout_.shSize), field(entry, layout_.shAlign)))
        return version;
    }
    return std::nullopt;
  }

  std::optional<FileVersion> searchSegments(const std::vector<std::uint8_t>& header) const {
    const std::uint64_t offset = field(header, layout_.phoff);
    const std::uint64_t entrySize = field(header, layout_.phentsize);
    const std::uint64_t count = field(header, layout_.phnum);
    if (offset == 0 || entrySize < layout_.segmentSize || !source_.contains(offset, count * entrySize))
      return std::nullopt;
    std::vector<std::uint8_t> entry(layout_.segmentSize);
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!source_.read(offset + i * entrySize, entry.data(), entry.size())) return std::nullopt;
      if (field(entry, layout_.pType) != PT_NOTE) continue;
      if (auto version =
              searchNotes(field(entry, layout_.pOffset), field(entry, layout_.pFilesz), field(entry, layout_.pAlign)))
        return version;
    }
    return std::nullopt;
  }

  // The descriptor and the next note start at the region's alignment from the note's
  // start: 8 in regions aligned to 8, else 4, as the toolchain writes them.
  std::optional<FileVersion> searchNotes(std::uint64_t offset, std::uint64_t size, std::uint64_t regionAlign) const {
    if (size > kMaxNoteRegion) return std::nullopt;
    std::vector<std::uint8_t> region(size);
    if (!source_.read(offset, region.data(), region.size())) return std::nullopt;
    const std::uint64_t align = regionAlign == 8 ? 8 : 4;
    std::uint64_t pos = 0;
    while (size - pos >= kNoteHeaderSize) {
      const std::uint8_t* note = region.data() + pos;
      const std::uint64_t nameSize = load(note, 4);
      const std::uint64_t descSize = load(note + 4, 4);
      const std::uint64_t type = load(note + 8, 4);
      const std::uint64_t nameAt = pos + kNoteHeaderSize;
      const std::uint64_t descAt = pos + alignUp(kNoteHeaderSize + nameSize, align);
      if (nameAt + nameSize > size || descAt + descSize > size) return std::nullopt;
      if (type == kVersionNoteType && isOwner(region.data() + nameAt, nameSize))
        return decodeVersion(region.data() + descAt, descSize);
      pos = std::min(size, pos + alignUp(descAt - pos + descSize, align));
    }
    return std::nullopt;
  }

  static bool isOwner(const std::uint8_t* name, std::uint64_t size) {
    return size == kVersionNoteOwner.size() + 1 &&
           std::memcmp(name, kVersionNoteOwner.data(), kVersionNoteOwner.size()) == 0 &&
           name[kVersionNoteOwner.size()] == '\0';
  }

  std::optional<FileVersion> decodeVersion(const std::uint8_t* desc, std::uint64_t size) const {
    if (size < kVersionWords * 4) return std::nullopt;
    std::uint16_t parts[kVersionWords];
    for (std::size_t i = 0; i < kVersionWords; ++i) {
      const std::uint64_t part = load(desc + i * 4, 4);
      if (part > 0xFFFF) return std::nullopt;
      parts[i] = static_cast<std::uint16_t>(part);
    }
    return FileVersion{parts[0], parts[1], parts[2], parts[3]};
  }

  const ByteSource& source_;
  const ElfLayout& layout_;
  bool bigEndian_;
};

std::optional<FileVersion> findVersionNote(const ByteSource& source) {
  unsigned char ident[EI_NIDENT];
  if (!source.read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  const ElfLayout* layout = ident[EI_CLASS] == ELFCLASS32 ? &kElf32 : ident[EI_CLASS] == ELFCLASS64 ? &kElf64 : nullptr;
  const bool little = ident[EI_DATA] == ELFDATA2LSB;
  if (!layout || (!little && ident[EI_DATA] != ELFDATA2MSB)) return std::nullopt;
  return ElfNoteFinder(source, *layout, !little).find();
}

}  // namespace

std::optional<FileVersion> readVersionNote(const std::filesystem::path& file) {
  return findVersionNote(FileSource(file));
}

std::optional<FileVersion> parseVersionNote(std::span<const std::uint8_t> image) {
  return findVersionNote(MemorySource(image));
}

std::uint32_t packVersion(const FileVersion& version) {
  return std::uint32_t{version.major & 0xFFu} << 24 | std::uint32_t{version.minor & 0xFFu} << 16 |
         std::uint32_t{version.build & 0xFFu} << 8 | std::uint32_t{version.revision & 0xFFu};
}

std::string toString(const FileVersion& version) {
  return std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' + std::to_string(version.build) +
         '.' + std::to_string(version.revision);
}

}  // namespace vxt::platform
