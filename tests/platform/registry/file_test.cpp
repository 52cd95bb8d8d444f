/*
 * Puts hive files on disk into awkward states and checks what the registry reports and what it
 * leaves in the file: text that does not parse, files over the size cap, rival writers, held or
 * deleted lock files, and leftover temporaries. Bad states are written directly to disk, then the
 * registry is called and its error codes, details and the file's bytes are compared. Rivals run in
 * forked processes, because the locking has to hold between processes, and beacons order their
 * steps. Registry calls that return an error code convert to false on success, so ASSERT_FALSE on
 * one means that the call worked.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/registry/HiveFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "platform/support/ForkedChild.h"
#include "platform/support/TempDir.h"

namespace fs = std::filesystem;
using vxt::platform::Hive;
using vxt::platform::HiveFile;
using vxt::platform::Registry;
using vxt::platform::RegistryError;
using vxt::platform::RegistryHive;
using vxt::platform::RegistryValue;
using vxt::test::Beacon;
using vxt::test::ForkedChild;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Goes around the registry and replaces the whole file, which lets a test store text that the
// registry's own writer would not produce.
void writeAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Members are initialised in the order they are declared: the paths need the directory, and the
// registry needs both paths. Neither hive file exists until a test writes it.
class RegistryFile : public ::testing::Test {
 protected:
  vxt::test::TempDir dir;
  fs::path user = dir / "user.reg";
  fs::path machine = dir / "system.reg";
  Registry registry{user, machine};
};

}  // namespace

TEST_F(RegistryFile, UnparseableHiveIsReportedAndNeverOverwritten) {
  const std::string broken =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel]\n\"curSkinPath\"=\"/skins/a\n"
      "\"skinPath\"=\"/skins/default\"\n";
  writeAll(user, broken);
  ASSERT_FALSE(registry.setValue("Software\\Velmora Technologies\\Voxtrel", "curSkinPath",
                                 RegistryValue::string("/machine"), Hive::Machine));

  std::string detail;
  RegistryValue out = RegistryValue::dword(0);
  EXPECT_EQ(registry.read("Software\\Velmora Technologies\\Voxtrel", "skinPath", Hive::User, out, &detail),
            RegistryError::ParseError);
  EXPECT_EQ(detail, user.string() + ":4: unterminated string");

  EXPECT_EQ(registry.setValue("Software\\Velmora Technologies\\Voxtrel", "skinPath", RegistryValue::string("x"),
                              Hive::User, &detail),
            RegistryError::ParseError);
  EXPECT_NE(detail.find(user.string() + ":4:"), std::string::npos) << detail;
  EXPECT_EQ(registry.deleteKey("Software", Hive::User), RegistryError::ParseError);
  // The callback itself reports success, so the expected error can come only from loading the
  // hive. If the deletion were written out, the unparsed text would be lost.
  EXPECT_EQ(registry.update(Hive::User,
                            [](RegistryHive& h) {
                              h.deleteKey("Software");
                              return std::error_code();
                            }),
            RegistryError::ParseError);
  EXPECT_EQ(readAll(user), broken) << "nothing lost";

  EXPECT_EQ(registry.lookupString("Software\\Velmora Technologies\\Voxtrel", "curSkinPath"), "/machine")
      << "an unreadable per-user hive counts as empty";
}

TEST_F(RegistryFile, HugeFilesAreRefused) {
  writeAll(user, "REGEDIT4\n");
  // Growing the file with truncate puts it one byte over the cap without building that much text
  // in memory. The added bytes read as zeros.
  ASSERT_EQ(::truncate(user.c_str(), off_t(HiveFile::kMaxBytes) + 1), 0);
  std::string detail;
  RegistryHive hive(Hive::User);
  // Expecting FileTooLarge and not ParseError pins down that size is what gets reported, although
  // the zero bytes after the header are no hive text either.
  EXPECT_EQ(registry.load(Hive::User, hive, &detail), RegistryError::FileTooLarge);
  EXPECT_NE(detail.find(user.string()), std::string::npos) << detail;
  EXPECT_EQ(registry.setValue("K", "a", RegistryValue::dword(1)), RegistryError::FileTooLarge);
  EXPECT_EQ(fs::file_size(user), HiveFile::kMaxBytes + 1);
}

TEST_F(RegistryFile, WriteThatWouldOutgrowTheCapIsRefused) {
  ASSERT_FALSE(registry.setValue("K", "small", RegistryValue::dword(1)));
  const std::string before = readAll(user);
  // Three characters of text per byte: 6 MiB of data would be a hive no one could read.
  std::string detail;
  // 6 << 20 is 6,291,456 bytes. At two hex digits and a comma for each, that is about 18.9 million
  // characters, over the 16 MiB (16,777,216) named in the message, although the raw data is well
  // below it.
  EXPECT_EQ(
      registry.setValue("K", "big", RegistryValue::binary(std::vector<uint8_t>(6 << 20, 0xab)), Hive::User, &detail),
      RegistryError::FileTooLarge);
  EXPECT_NE(detail.find("16 MiB"), std::string::npos) << detail;
  EXPECT_EQ(readAll(user), before);
}

// Eight processes add 200 values each under one key while another process keeps loading the file.
// A lost update shows up as fewer than 1600 values at the end, and a half-written file as a parse
// failure in the reader.
TEST_F(RegistryFile, ConcurrentWritersLoseNothingAndTheFileAlwaysParses) {
  constexpr int kWriters = 8;
  constexpr int kValues = 200;
  Beacon writersDone;
  Beacon readerStarted;
  ForkedChild reader([&] {
    // Exit codes: 0 fine, 1 a parse failure, 2 values went missing between reads, 3 no read.
    readerStarted.notify();
    size_t seen = 0;
    int reads = 0;
    while (true) {
      // The flag is sampled before the load, so the last pass is sure to start after the writers
      // have finished. Sampled afterwards, the loop could end on a count taken while values were
      // still being added.
      bool last = writersDone.waitFor(std::chrono::milliseconds(0));
      RegistryHive hive(Hive::User);
      HiveFile file(dir / "user.reg", Hive::User);
      if (file.load(hive)) return 1;
      size_t count = hive.values("Software\\Race").size();
      // The writers only add values, so a count that drops between two loads means that one writer
      // replaced the file with a copy lacking another's value.
      if (count < seen) return 2;
      seen = count;
      ++reads;
      if (last) return reads > 1 ? 0 : 3;
    }
  });
  // Starting the writers only after this signal gives the reader a chance to overlap with them.
  // Exit code 3 catches a run in which it loaded the file just once.
  ASSERT_TRUE(readerStarted.waitFor());

  std::vector<std::unique_ptr<ForkedChild>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<ForkedChild>([&, w] {
      // Each process builds its own Registry, so nothing but the files on disk can coordinate the
      // writers.
      Registry own(user, machine);
      for (int i = 0; i < kValues; ++i) {
        std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        // As kValues is below 1000, the number identifies its writer and step: w = 3 and i = 7
        // store 3007. A value saved under the wrong name would therefore be noticed below.
        if (own.setValue("Software\\Race", name, RegistryValue::dword(uint32_t(w * 1000 + i)))) return 1;
      }
      return 0;
    }));
  }
  for (auto& writer : writers) EXPECT_EQ(writer->wait(std::chrono::seconds(100)), 0);
  // Must follow the waits above: the reader takes this signal to mean that the file no longer
  // changes.
  writersDone.notify();
  EXPECT_EQ(reader.wait(std::chrono::seconds(60)), 0);

  std::vector<RegistryHive::NamedValue> values;
  ASSERT_FALSE(registry.values("Software\\Race", Hive::User, values));
  EXPECT_EQ(values.size(), size_t(kWriters * kValues));
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(registry.lookupDword("Software\\Race", "w" + std::to_string(w) + "_" + std::to_string(i)),
                uint32_t(w * 1000 + i));
  // After 1600 writes only the hive and its lock file may remain, so a temporary that a writer
  // failed to remove fails the test.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path() == user || entry.path() == user.string() + ".lock") << "left behind: " << entry.path();
}

namespace {

// Holds a flock on `file` in a child process until `release` is notified.
class LockHolder {
 public:
  LockHolder(const fs::path& file, int operation)
      : child_([this, file, operation] {
          // O_CREAT lets the holder work even before a writer has made the lock file. Read access
          // is enough, since flock does not need a writable descriptor.
          int fd = ::open(file.c_str(), O_RDONLY | O_CREAT, 0644);
          if (fd < 0 || ::flock(fd, operation) != 0) return 1;
          // Signalled only once the lock is really held. If open or flock fails, the child exits
          // with 1 and held() gives up after ten seconds.
          held_.notify();
          release_.waitFor();
          // The descriptor is never closed by hand: the kernel drops the lock when the process
          // ends.
          return 0;
        }) {}
  bool held() { return held_.waitFor(std::chrono::seconds(10)); }
  std::optional<int> release() {
    release_.notify();
    return child_.wait();
  }

 private:
  // The beacons are declared before the child because its body uses them. With the child first, it
  // could start before they were constructed.
  Beacon held_;
  Beacon release_;
  ForkedChild child_;
};

// Returns 0 for a file that cannot be examined, which matches none of the modes expected below.
// The mask keeps the set-id and sticky bits, so a stray one shows up too.
mode_t modeOf(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(RegistryFile, AHeldLockDelaysNoReaderAndAWriterOnlyForABoundedTime) {
  // A shared lock must block the writer just as an exclusive one does, or it could write while
  // another process holds the file steady.
  const struct {
    const char* what;
    int operation;
  } holders[] = {{"shared", LOCK_SH}, {"exclusive", LOCK_EX}};
  ASSERT_FALSE(registry.setValue("K", "v", RegistryValue::dword(1)));
  const std::string before = readAll(user);
  for (const auto& h : holders) {
    SCOPED_TRACE(h.what);
    LockHolder holder(user.string() + ".lock", h.operation);
    ASSERT_TRUE(holder.held());
    // Runs while the lock is held, even exclusively, so the lookup has to succeed without waiting
    // for it.
    EXPECT_EQ(registry.lookupDword("K", "v"), 1u);
    auto start = std::chrono::steady_clock::now();
    std::string detail;
    EXPECT_EQ(registry.setValue("K", "v", RegistryValue::dword(2), Hive::User, &detail), std::errc::timed_out);
    auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the writer kept trying for the full wait and did not give up at
    // the first refusal.
    EXPECT_GE(waited, HiveFile::kLockWait);
    EXPECT_LT(waited, std::chrono::milliseconds(4000)) << "a writer under the shared mutex must stay within its bound";
    EXPECT_NE(detail.find(user.string() + ".lock"), std::string::npos) << detail;
    EXPECT_EQ(readAll(user), before);
    EXPECT_EQ(holder.release(), 0);
  }
  EXPECT_FALSE(registry.setValue("K", "v", RegistryValue::dword(3)));
  EXPECT_EQ(registry.lookupDword("K", "v"), 3u);
}

TEST_F(RegistryFile, LockFilesArePrivateToTheWriter) {
  for (Hive hive : {Hive::User, Hive::Machine}) {
    ASSERT_FALSE(registry.setValue("K", "v", RegistryValue::dword(1), hive));
    fs::path lock = registry.hivePath(hive).string() + ".lock";
    EXPECT_EQ(modeOf(lock), 0600u) << lock;
    // The lock file now exists with a wider mode, so passing 0600 at creation is not enough: the
    // next write has to narrow it again. Read access matters here, as it is all a process needs to
    // take the flock.
    ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);  // as an earlier version made the machine's
    ASSERT_FALSE(registry.setValue("K", "v", RegistryValue::dword(2), hive));
    EXPECT_EQ(modeOf(lock), 0600u) << lock;
  }
  EXPECT_EQ(modeOf(machine), 0644u) << "every user still reads the machine hive";
}

// A flock belongs to the opened file and not to its name. Once the name is unlinked, a second
// writer can create and lock a new file while the first still holds the old one, and updates get
// lost unless writers notice the change.
TEST_F(RegistryFile, ALockFileDeletedDuringWritesLosesNothing) {
  constexpr int kWriters = 4;
  constexpr int kValues = 150;
  Beacon writersDone;
  ForkedChild deleter([&] {
    while (!writersDone.waitFor(std::chrono::milliseconds(30))) ::unlink((user.string() + ".lock").c_str());
    return 0;
  });
  std::vector<std::unique_ptr<ForkedChild>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<ForkedChild>([&, w] {
      Registry own(user, machine);
      for (int i = 0; i < kValues; ++i)
        if (own.setValue("Software\\Race", "w" + std::to_string(w) + "_" + std::to_string(i), RegistryValue::dword(1)))
          return 1;
      return 0;
    }));
  }
  for (auto& writer : writers) EXPECT_EQ(writer->wait(std::chrono::seconds(100)), 0);
  writersDone.notify();
  EXPECT_EQ(deleter.wait(), 0);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(registry.lookupDword("Software\\Race", "w" + std::to_string(w) + "_" + std::to_string(i)), 1u)
          << w << "_" << i;
}

TEST_F(RegistryFile, TemporariesOfKilledWritersAreRemovedByTheNextWriter) {
  // Sets the access and modification times back by the given age, since a test cannot wait for a
  // file to grow old. ASSERT_EQ returns from the lambda only, which must therefore return void.
  const auto aged = [](const fs::path& file, std::chrono::seconds age) {
    writeAll(file, "partly written");
    const timespec when{::time(nullptr) - time_t(age.count()), 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  // One minute past the limit, so that a slow run or a coarse clock cannot tip the result.
  const auto old = HiveFile::kWriterLifetime + std::chrono::seconds(60);
  // Removal needs both age and the right name: this hive's file name, a dot and a six-character
  // suffix. The five-character suffix and the lock file stay although they are old.
  const struct {
    std::string name;
    std::chrono::seconds age;
    bool removed;
  } files[] = {
      {"user.reg.a1B2c3", old, true},
      {"user.reg.Zz9yX8", std::chrono::seconds(0), false},  // may be a writer's at work
      {"user.reg.lock", old, false},
      {"user.reg.a1B2c", old, false},
      {"system.reg.a1B2c3", old, false},  // the other hive's, left to its own writers
  };
  for (const auto& f : files) aged(dir / f.name, f.age);
  ASSERT_FALSE(registry.setValue("K", "v", RegistryValue::dword(1)));
  for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), !f.removed) << f.name;
}
