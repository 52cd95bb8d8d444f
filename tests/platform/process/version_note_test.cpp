#include "platform/process/VersionNote.h"

#include "platform/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using vxt::platform::FileVersion;
using vxt::platform::packVersion;
using vxt::platform::parseVersionNote;
using vxt::platform::readVersionNote;
using vxt::platform::toString;
using vxt::test::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- Binaries built with vxt_add_version_note ----

TEST(VersionNote, ReadsTheProjectVersionOfThisTestProgram) {
  const auto version = readVersionNote("/proc/self/exe");
  ASSERT_TRUE(version);
  EXPECT_EQ(toString(*version), VXT_PROJECT_VERSION);
}

TEST(VersionNote, ReadsAGivenVersionFromASharedLibraryLinkedWithGcSections) {
  const auto version = readVersionNote(VXT_NOTE_PROBE);
  ASSERT_TRUE(version);
  EXPECT_EQ(*version, (FileVersion{5, 1, 2600, 2180}));
  EXPECT_EQ(packVersion(*version), 0x05012884u);
}

TEST(VersionNote, FilesWithoutANoteGiveNoVersion) {
  TempDir dir;
  writeBytes(dir / "empty", {});
  writeBytes(dir / "three", {0x7f, 'E', 'L'});
  writeBytes(dir / "text", Bytes(4096, 'x'));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // opening it must not block
  for (const fs::path& file :
       {fs::path(VXT_PLAIN_ELF), dir / "empty", dir / "three", dir / "text", dir / "fifo", dir / "missing", dir.path()})
    EXPECT_FALSE(readVersionNote(file)) << file;
}

// Every prefix of a real binary either lacks the note or still gives the right one.
TEST(VersionNote, TruncatedBinaryNeverGivesAWrongVersion) {
  const Bytes probe = readBytes(VXT_NOTE_PROBE);
  ASSERT_GT(probe.size(), 1000u);
  std::size_t found = 0;
  for (std::size_t length = 0; length <= probe.size(); ++length) {
    const auto version = parseVersionNote(std::span(probe.data(), length));
    if (!version) continue;
    EXPECT_EQ(*version, (FileVersion{5, 1, 2600, 2180})) << length;
    ++found;
  }
  EXPECT_GT(found, 0u);
}

// ---- Synthetic images: both classes and byte orders, malformed fields ----

struct Writer {
  Bytes& bytes;
  bool big;
  void put(std::size_t at, std::uint64_t value, std::size_t width) {
    if (bytes.size() < at + width) bytes.resize(at + width);
    for (std::size_t i = 0; i < width; ++i)
      bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (big ? width - 1 - i : i)));
  }
};

struct Note {
  std::string owner = std::string("Velmora", 8);  // with its NUL
  std::uint32_t type = 1;
  std::vector<std::uint64_t> words = {2, 300, 1, 5};
};

Bytes encodeNotes(const std::vector<Note>& notes, bool big, std::size_t align) {
  Bytes out;
  Writer w{out, big};
  const auto pad = [&] { out.resize((out.size() + align - 1) / align * align); };
  for (const Note& n : notes) {
    const std::size_t at = out.size();
    w.put(at, n.owner.size(), 4);
    w.put(at + 4, n.words.size() * 4, 4);
    w.put(at + 8, n.type, 4);
    out.insert(out.end(), n.owner.begin(), n.owner.end());
    pad();
    for (std::uint64_t word : n.words) w.put(out.size(), word, 4);
    pad();
  }
  return out;
}

struct ElfSpec {
  bool is64 = true;
  bool big = false;
  bool sections = true;  // section headers: a null one and the note's
  bool segment = true;   // one PT_NOTE program header
  std::size_t align = 4;
  std::vector<Note> notes = {Note{}};
};

// Layout: ELF header, program header, notes (8-aligned), section headers. Offsets as the
// ELF standard gives them, written out here independently of <elf.h>.
struct ElfLayout {
  std::size_t ehsize, phentsize, shentsize;
  std::size_t phoff, shoff, phentsizeAt, phnum, shentsizeAt, shnum;  // field offsets
  std::size_t wordSize;
};
constexpr ElfLayout kLayout64{64, 56, 64, 32, 40, 54, 56, 58, 60, 8};
constexpr ElfLayout kLayout32{52, 32, 40, 28, 32, 42, 44, 46, 48, 4};
constexpr std::size_t kNoteAt64 = 64 + 56;  // where the notes lie in a 64-bit image
constexpr std::size_t kShoffField64 = 40, kShnumField64 = 60, kPhoffField64 = 32;

Bytes buildElf(const ElfSpec& spec) {
  const ElfLayout& l = spec.is64 ? kLayout64 : kLayout32;
  const std::size_t word = l.wordSize;
  Bytes out(l.ehsize + l.phentsize);
  Writer w{out, spec.big};
  const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', std::uint8_t(spec.is64 ? 2 : 1), std::uint8_t(spec.big ? 2 : 1),
                                1};
  std::memcpy(out.data(), ident, sizeof ident);
  w.put(16, 3, 2);  // ET_DYN
  w.put(20, 1, 4);  // EV_CURRENT

  const std::size_t notesAt = (out.size() + 7) / 8 * 8;
  const Bytes notes = encodeNotes(spec.notes, spec.big, spec.align);
  out.resize(notesAt);
  out.insert(out.end(), notes.begin(), notes.end());
  const std::size_t shoff = (out.size() + 7) / 8 * 8;

  if (spec.segment) {
    w.put(l.phoff, l.ehsize, word);
    w.put(l.phentsizeAt, l.phentsize, 2);
    w.put(l.phnum, 1, 2);
    const std::size_t ph = l.ehsize;
    w.put(ph, 4, 4);  // PT_NOTE
    const std::size_t offsetAt = spec.is64 ? 8 : 4, fileszAt = spec.is64 ? 32 : 16, alignAt = spec.is64 ? 48 : 28;
    w.put(ph + offsetAt, notesAt, word);
    w.put(ph + fileszAt, notes.size(), word);
    w.put(ph + alignAt, spec.align, word);
  }
  if (spec.sections) {
    w.put(l.shoff, shoff, word);
    w.put(l.shentsizeAt, l.shentsize, 2);
    w.put(l.shnum, 2, 2);
    const std::size_t sh = shoff + l.shentsize;  // entry 0 stays null
    out.resize(sh + l.shentsize);
    w.put(sh + 4, 7, 4);  // SHT_NOTE
    const std::size_t offsetAt = spec.is64 ? 24 : 16, sizeAt = spec.is64 ? 32 : 20, alignAt = spec.is64 ? 48 : 32;
    w.put(sh + offsetAt, notesAt, word);
    w.put(sh + sizeAt, notes.size(), word);
    w.put(sh + alignAt, spec.align, word);
  }
  return out;
}

TEST(VersionNote, ParsesBothClassesAndByteOrdersThroughSectionsOrSegments) {
  for (bool is64 : {false, true})
    for (bool big : {false, true})
      for (auto [sections, segment] : {std::pair{true, false}, {false, true}, {true, true}}) {
        ElfSpec spec;
        spec.is64 = is64;
        spec.big = big;
        spec.sections = sections;
        spec.segment = segment;
        const auto version = parseVersionNote(buildElf(spec));
        EXPECT_EQ(version, (FileVersion{2, 300, 1, 5}))
            << "64-bit " << is64 << " big " << big << " sections " << sections;
      }
}

TEST(VersionNote, SkipsOtherNotesWithTheRegionsPadding) {
  const Note gnu{std::string("GNU", 4), 5, {0xc0000002, 4, 3}};  // descriptor of 12 bytes
  for (std::size_t align : {4u, 8u}) {
    ElfSpec spec;
    spec.align = align;
    spec.notes = {gnu, Note{}};
    EXPECT_EQ(parseVersionNote(buildElf(spec)), (FileVersion{2, 300, 1, 5})) << align;
  }
}

TEST(VersionNote, MalformedImagesGiveNoVersion) {
  const auto withNote = [](Note note) {
    ElfSpec spec;
    spec.notes = {note};
    return buildElf(spec);
  };
  const auto patched = [](std::size_t at, std::uint64_t value, std::size_t width) {
    Bytes image = buildElf({.segment = false});
    Writer{image, false}.put(at, value, width);
    return image;
  };
  const Bytes good = buildElf({});
  const struct {
    const char* what;
    Bytes image;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {0x7f, 'E', 'L'}},
      {"magic only", {0x7f, 'E', 'L', 'F'}},
      {"header cut short", Bytes(good.begin(), good.begin() + 40)},
      {"unknown class",
       [&] {
         Bytes b = good;
         b[4] = 3;
         return b;
       }()},
      {"unknown byte order",
       [&] {
         Bytes b = good;
         b[5] = 0;
         return b;
       }()},
      {"section table far away", patched(kShoffField64, 1ull << 62, 8)},
      {"section table wraps around", patched(kShoffField64, ~0ull - 63, 8)},
      {"65535 sections", patched(kShnumField64, 0xffff, 2)},
      {"section entry too small", patched(58, 16, 2)},
      {"note section far away", patched(good.size() - 64 + 24, 1ull << 40, 8)},
      {"note section huge", patched(good.size() - 64 + 32, ~0ull, 8)},
      {"name size huge", patched(kNoteAt64, 0xffffffff, 4)},
      {"descriptor size huge", patched(kNoteAt64 + 4, 0xfffffff0, 4)},
      {"descriptor size past the end", patched(kNoteAt64 + 4, 24, 4)},
      {"program header table far away",
       [] {
         Bytes b = buildElf({.sections = false});
         Writer{b, false}.put(kPhoffField64, 1ull << 63, 8);
         return b;
       }()},
      {"descriptor too short", withNote({.words = {1, 0, 0}})},
      {"part above 65535", withNote({.words = {1, 0x10000, 0, 0}})},
      {"other owner", withNote({.owner = std::string("Velmorb", 8)})},
      {"owner without its NUL", withNote({.owner = "Velmora"})},
      {"other type", withNote({.type = 2})},
  };
  for (const auto& c : cases) EXPECT_FALSE(parseVersionNote(c.image)) << c.what;
  EXPECT_TRUE(parseVersionNote(good)) << "the unpatched image must parse";
}

TEST(VersionNote, PacksTheLow8BitsOfEachPart) {
  const struct {
    FileVersion version;
    std::uint32_t packed;
  } cases[] = {{{5, 1, 2600, 2180}, 0x05012884u},
               {{1, 0, 7, 0}, 0x01000700u},
               {{2, 300, 1, 5}, 0x022C0105u},
               {{5, 1, 10, 2}, 0x05010A02u},
               {{0xFFFF, 0x1FF, 0x100, 0xFF}, 0xFFFF00FFu},
               {{}, 0u}};
  for (const auto& c : cases) EXPECT_EQ(packVersion(c.version), c.packed) << toString(c.version);
}

}  // namespace
