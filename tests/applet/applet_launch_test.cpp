// A double-click on the applet's icon, driven by vxt-applet-host as the Control Panel
// drives it: what the stored "cplFullPath" value starts, and what it must not.
#include "platform/registry/Registry.h"

#include "applet/support/LaunchProbe.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using vxt::platform::Hive;
using vxt::platform::Registry;
using vxt::platform::RegistryValue;
using vxt::test::ScopedEnv;
using vxt::test::TempDir;

namespace {

const fs::path kModule = VXT_APPLET_MODULE;
const fs::path kHost = VXT_APPLET_HOST;
const fs::path kRecorder = VXT_ARGV_RECORDER;
constexpr const char* kKey = "Software\\Velmora Technologies\\Voxtrel";

// Quotes inside the path are not escaped, so it must contain none.
std::string quoted(const fs::path& p) { return '"' + p.string() + '"'; }

// Public, so that the cases of a table can arrange through it.
class AppletLaunch : public ::testing::Test {
 public:
  // Every member is initialised before this body runs, so the spaced path already exists as a
  // name; here it becomes a program that can be executed.
  AppletLaunch() {
    fs::create_directories(spacedProgram_.parent_path());
    fs::copy_file(kRecorder, spacedProgram_);
    fs::permissions(spacedProgram_, fs::perms::owner_all);
  }

  // A failed ASSERT leaves only this function: the calling test goes on and then fails on what the
  // host does.
  void store(Hive hive, const RegistryValue& value, const char* name = "cplFullPath") {
    ASSERT_FALSE(registry_.setValue(kKey, name, value, hive));
  }

  // The recorder's command line: it writes its argv to `out`.
  std::string recorderLine(const fs::path& program, const std::string& tag) const {
    // The tag is not quoted, so a tag with spaces would arrive as several arguments.
    return quoted(program) + " " + quoted(out_) + " " + tag;
  }

  // Runs the host; returns once the host and anything it started have ended.
  vxt::test::ProbeResult runHost(const char* mode = "--run") const {
    return vxt::test::runProgramAndWaitForDescendants({kHost.string(), kModule.string(), mode});
  }

  // Meaningful only after runHost, which waits for descendants: by then a started recorder has
  // ended and a missing file means that none ran.
  bool started() const { return fs::exists(out_); }

  // Each argument ends in a NUL, so "a\0b\0" reads back as two strings with no empty third, and
  // spaces or newlines inside an argument survive. Without the file the list is empty.
  std::vector<std::string> recordedArgs() const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
  }

  // Must stay the first member: the paths, the two variables and the registry are all built from
  // it. The registry writes the same two files that the variables name to the host.
  TempDir dir_;
  const fs::path out_ = dir_ / "argv";
  const fs::path spacedProgram_ = dir_ / "Program Files" / "Velmora Voxtrel" / "vxtcpl";
  ScopedEnv user_{"VXT_REGISTRY_USER", (dir_ / "user.reg").c_str()};
  ScopedEnv machine_{"VXT_REGISTRY_MACHINE", (dir_ / "system.reg").c_str()};
  Registry registry_{dir_ / "user.reg", dir_ / "system.reg"};
};

// The output is compared whole, so an extra message fails the test. No CPL_DBLCLK line is
// expected, since --inquire only lists the applets.
TEST_F(AppletLaunch, TheHostReportsTheWholeConversation) {
  const vxt::test::ProbeResult run = runHost("--inquire");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string expected = "applet file: " + kModule.string() +
                               "\n"
                               "CPL_INIT = 1\n"
                               "CPL_GETCOUNT = 1\n"
                               "applet 0:\n"
                               "  CPL_INQUIRE = 0\n"
                               "  CPL_NEWINQUIRE = 0\n"
                               "  size = 244\n"
                               "  name = \"Velmora Voxtrel\"\n"
                               "  info = \"Velmora Voxtrel Control Panel\"\n"
                               "  help file = \"\"\n"
                               "  icon = 129 (" +
                               (kModule.parent_path() / "Generic.resources/129.png").string() +
                               ")\n"
                               "  flags = 0, help context = 0, data = 0\n"
                               "CPL_STOP 0 = 1\n"
                               "CPL_EXIT = 0\n";
  EXPECT_EQ(run.output, expected);
}

struct StartCase {
  const char* name;
  bool inUser, inMachine;
  std::vector<std::string> tail;  // the recorder's arguments after the output path
};

TEST_F(AppletLaunch, ADoubleClickStartsTheStoredCommandLine) {
  const StartCase cases[] = {
      {"machine hive only", false, true, {"machine"}},
      {"per-user hive first", true, true, {"user"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both hives and the old record go before each case; a left-over per-user value would
    // otherwise win over the machine's, and an old argv file could pass for a new start.
    fs::remove(dir_ / "user.reg");
    fs::remove(dir_ / "system.reg");
    fs::remove(out_);
    // Each hive stores its own tag, so the recorded tag tells which value was used when both are
    // present.
    if (c.inUser) store(Hive::User, RegistryValue::string(recorderLine(kRecorder, "user")));
    if (c.inMachine) store(Hive::Machine, RegistryValue::string(recorderLine(kRecorder, "machine")));

    const vxt::test::ProbeResult run = runHost();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("CPL_DBLCLK 0 = 0\nCPL_STOP 0 = 1\nCPL_EXIT = 0\n"));
    // The first entry is argv[0], the program's path without its quotes, followed by the output
    // path and the tag.
    std::vector<std::string> expected = {kRecorder.string(), out_.string()};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(recordedArgs(), expected);
  }
}

// Unquoted, the line is ambiguous: cut at its first space it would name ".../Program". Both
// spellings must give the same four arguments, with "two words" kept as one.
TEST_F(AppletLaunch, APathWithSpacesStartsThatProgramWithItsArgumentsQuotedOrNot) {
  for (const std::string& program : {quoted(spacedProgram_), spacedProgram_.string()}) {
    SCOPED_TRACE(program);
    fs::remove(out_);
    store(Hive::User, RegistryValue::string(program + " " + quoted(out_) + " -hide \"two words\""));
    ASSERT_EQ(runHost().exitCode, 0);
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{spacedProgram_.string(), out_.string(), "-hide", "two words"}));
  }
}

// The cases need different hives, so each brings a function that fills them through the fixture it
// is handed.
struct NothingCase {
  const char* name;
  std::function<void(AppletLaunch&)> arrange;
  const char* mode;
};

// In each case the host must end normally with code 0 and leave no record. Several cases store a
// line that would start the recorder if its type, length or the host's mode were different.
TEST_F(AppletLaunch, NothingStartsWithoutAUsableValue) {
  const NothingCase cases[] = {
      {"no value", [](AppletLaunch& t) { t.store(Hive::User, RegistryValue::string("x"), "curSkinPath"); }, "--run"},
      {"REG_EXPAND_SZ",
       [](AppletLaunch& t) { t.store(Hive::User, RegistryValue::expandString(t.recorderLine(kRecorder, "x"))); },
       "--run"},
      {"per-user REG_EXPAND_SZ hides the machine's REG_SZ",
       [](AppletLaunch& t) {
         // A per-user value of the wrong type ends the search: the usable machine value below must
         // not be taken instead.
         t.store(Hive::User, RegistryValue::expandString(t.recorderLine(kRecorder, "x")));
         t.store(Hive::Machine, RegistryValue::string(t.recorderLine(kRecorder, "x")));
       },
       "--run"},
      {"REG_DWORD", [](AppletLaunch& t) { t.store(Hive::User, RegistryValue::dword(1)); }, "--run"},
      {"longer than the 255-byte buffer",
       [](AppletLaunch& t) {
         // The tag alone is 255 characters, so the line is too long however short the temporary
         // paths are.
         t.store(Hive::User, RegistryValue::string(t.recorderLine(kRecorder, std::string(255, 'x'))));
       },
       "--run"},
      {"listing the icons only",
       [](AppletLaunch& t) { t.store(Hive::User, RegistryValue::string(t.recorderLine(kRecorder, "x"))); },
       "--inquire"},
  };
  for (const NothingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is not removed here, so if one case starts the recorder the later ones fail as
    // well; the first trace reported is the one to look at.
    fs::remove(dir_ / "user.reg");
    fs::remove(dir_ / "system.reg");
    c.arrange(*this);
    const vxt::test::ProbeResult run = runHost(c.mode);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(started());
  }
}

TEST_F(AppletLaunch, ShellMetacharactersReachTheNamedProgramAsPlainArguments) {
  // Short names, relative to the host's working folder, keep the line within 255 bytes:
  // a shell would have made the marker files there.
  const fs::path program = dir_ / "rec";
  fs::copy_file(kRecorder, program);
  fs::permissions(program, fs::perms::owner_all);
  // Gives "rm -f victim" something to delete, so that a shell would show by its absence.
  std::ofstream(dir_ / "victim") << "keep";
  // "argv" is relative; the host runs in dir_, so the recorder writes the very file that
  // recordedArgs reads.
  store(Hive::User, RegistryValue::string(quoted(program) +
                                          " argv ; rm -f victim && touch p1 | touch p2 `touch p3` $(touch p4) > p5"));

  const vxt::test::ProbeResult run =
      vxt::test::runProgramAndWaitForDescendants({kHost.string(), kModule.string(), "--run"}, dir_.path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The line is split at blanks alone: "`touch p3`" becomes the two arguments "`touch" and "p3`",
  // and the operators stay ordinary words.
  EXPECT_EQ(recordedArgs(),
            (std::vector<std::string>{program.string(), "argv", ";", "rm", "-f", "victim", "&&", "touch", "p1", "|",
                                      "touch", "p2", "`touch", "p3`", "$(touch", "p4)", ">", "p5"}));
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a prefix test. It drops the hives and any file whose name begins like
    // theirs, so the set below lists the rest: victim is kept and none of p1 to p5 appears.
    if (name.rfind("user.reg", 0) != 0 && name.rfind("system.reg", 0) != 0) entries.insert(name);
  }
  EXPECT_EQ(entries, (std::set<std::string>{"Program Files", "argv", "argv.state", "rec", "victim"}));
}

}  // namespace
