#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vxt::platform {

// The four-part file version a.b.c.d that every binary of the project carries (the
// analogue of a version resource). cmake/VersionNote.cmake links it into a binary as
// an ELF note in the allocated SHT_NOTE section ".note.velmora.version" (so it also
// lies in a PT_NOTE segment): owner "Velmora", type kVersionNoteType, and a descriptor
// of four 32-bit words in the file's byte order (major, minor, build, revision, each
// at most 65535) followed by the same version as NUL-terminated text "a.b.c.d".
struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
  bool operator==(const FileVersion&) const = default;
};

inline constexpr std::string_view kVersionNoteOwner = "Velmora";
inline constexpr std::uint32_t kVersionNoteType = 1;

// Reads the version note of a file without loading it: ELF32 or ELF64, either byte
// order; the SHT_NOTE sections are searched, then the PT_NOTE segments (for files
// without section headers). Anything that is not a regular, well-formed ELF file with
// the note (missing, unreadable, truncated, offsets out of range, a part above 65535)
// gives no version. Each read is checked against the file's size.
std::optional<FileVersion> readVersionNote(const std::filesystem::path& file);

// The same on a file's bytes already in memory.
std::optional<FileVersion> parseVersionNote(std::span<const std::uint8_t> image);

// The system's packed 32-bit version: a, b, c and d from the most to the least
// significant byte, each cut to its low 8 bits (5.1.2600.2180 packs as 0x05012884).
// A file without a version packs as 0: packVersion(version.value_or(FileVersion{})).
std::uint32_t packVersion(const FileVersion& version);

// "a.b.c.d".
std::string toString(const FileVersion& version);

}  // namespace vxt::platform
