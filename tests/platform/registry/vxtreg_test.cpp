/*
 * Runs the command-line program at VXTREG_PATH through the shell and checks its exit code, its
 * output and the hive files it leaves. The fixture names two files in a temporary folder through
 * environment variables and builds a Registry on the same paths, so what the program writes can be
 * read back in this process. The tests expect exit 0 for success, 1 for a request that could not
 * be met and 2 for bad arguments. Steps within a test build on what earlier steps stored.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace fs = std::filesystem;
using vxt::platform::Hive;
using vxt::platform::Registry;
using vxt::platform::RegistryValue;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Inside single quotes the shell expands nothing, so $HOME/msg and backslashes arrive as typed. A
// single quote cannot be escaped there, so it closes the string, adds \' and opens it again: it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

class Vxtreg : public ::testing::Test {
 protected:
  // The order of these members matters: the paths are built from dir, and the environment entries
  // and registry from the paths. Destruction runs the other way, so the folder object goes last.
  vxt::test::TempDir dir;
  fs::path user = dir / "config/velmora/user.reg";
  fs::path machine = dir / "etc/system.reg";
  vxt::test::ScopedEnv userEnv{"VXT_REGISTRY_USER", user.c_str()};
  vxt::test::ScopedEnv machineEnv{"VXT_REGISTRY_MACHINE", machine.c_str()};
  Registry registry{user, machine};

  Outcome run(const std::vector<std::string>& args) {
    std::string command = shellQuoted(VXTREG_PATH);
    for (const auto& arg : args) command += " " + shellQuoted(arg);
    // Every run overwrites the same two capture files, so their text is read before run() returns.
    // With stdin at /dev/null a program that reads input sees its end at once instead of hanging
    // the test.
    command += " >" + shellQuoted((dir / "out").string()) + " 2>" + shellQuoted((dir / "err").string()) + " </dev/null";
    int status = std::system(command.c_str());
    Outcome result;
    // Without a normal exit the code stays -1, and a shell that cannot find the program exits with
    // 127; neither equals a code the tests expect.
    if (WIFEXITED(status)) result.exit = WEXITSTATUS(status);
    result.out = readAll(dir / "out");
    result.err = readAll(dir / "err");
    return result;
  }
};

constexpr const char* kKey = "HKCU\\Software\\Velmora Technologies\\Voxtrel";

}  // namespace

TEST_F(Vxtreg, AddQueryExportDeleteImportRoundTrip) {
  // The first row has no /t and is stored as REG_SZ. 0x10 must read back as 16, and the lower-case
  // reg_expand_sz must be accepted. In the List row \\0 is a backslash and a zero as two
  // characters, the separator between strings, so the value holds two strings.
  const std::vector<std::vector<std::string>> adds = {
      {"add", kKey, "/v", "cplFullPath", "/d", "/usr/bin/vxtcpl -hide"},
      {"add", kKey, "/v", "dwEnableMicEffect", "/t", "REG_DWORD", "/d", "0x10"},
      {"add", kKey, "/v", "msgPath", "/t", "reg_expand_sz", "/d", "$HOME/msg"},
      {"add", kKey, "/v", "Blob", "/t", "REG_BINARY", "/d", "00ff10"},
      {"add", kKey, "/v", "List", "/t", "REG_MULTI_SZ", "/d", "a\\0S\xc3\xa4nger"},
      {"add", kKey, "/ve", "/d", "default \"quoted\""},
      {"add", std::string(kKey) + "\\Sub"},
  };
  for (const auto& args : adds) {
    Outcome r = run(args);
    ASSERT_EQ(r.exit, 0) << args[3] << ": " << r.err;
  }
  // Key and value names differ in case from those added, so both must match regardless of case.
  // registry was built before the program ran, so a hit also shows that it sees what another
  // process wrote since.
  EXPECT_EQ(registry.lookupString("software\\velmora technologies\\voxtrel", "cplfullpath"), "/usr/bin/vxtcpl -hide");
  EXPECT_EQ(registry.lookupDword("Software\\Velmora Technologies\\Voxtrel", "dwEnableMicEffect"), 16u);

  Outcome query = run({"query", "HKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel"});
  ASSERT_EQ(query.exit, 0) << query.err;
  for (const char* line :
       {"    cplFullPath    REG_SZ    /usr/bin/vxtcpl -hide\n", "    dwEnableMicEffect    REG_DWORD    0x10\n",
        "    msgPath    REG_EXPAND_SZ    $HOME/msg\n", "    Blob    REG_BINARY    00FF10\n",
        "    List    REG_MULTI_SZ    a\\0S\xc3\xa4nger\n", "    (Default)    REG_SZ    default \"quoted\"\n",
        "\nHKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel\\Sub\n"})
    EXPECT_NE(query.out.find(line), std::string::npos) << line << "in:\n" << query.out;
  // The name is echoed as the caller typed it, not as it was stored.
  Outcome one = run({"query", kKey, "/v", "DWENABLEMICEFFECT"});
  EXPECT_EQ(one.exit, 0);
  EXPECT_EQ(one.out,
            "HKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel\n"
            "    DWENABLEMICEFFECT    REG_DWORD    0x10\n");

  const std::string exported = (dir / "product.reg").string();
  ASSERT_EQ(run({"export", kKey, exported}).exit, 0);
  EXPECT_EQ(readAll(exported).rfind("REGEDIT4\n", 0), 0u);
  Outcome again = run({"export", kKey, exported});
  EXPECT_EQ(again.exit, 1) << "an existing file is kept without /y";
  EXPECT_NE(again.err.find("/y"), std::string::npos) << again.err;

  ASSERT_EQ(run({"delete", kKey, "/v", "Blob"}).exit, 0);
  EXPECT_EQ(run({"query", kKey, "/v", "Blob"}).exit, 1);
  ASSERT_EQ(run({"delete", kKey}).exit, 0);
  Outcome gone = run({"query", kKey});
  EXPECT_EQ(gone.exit, 1);
  EXPECT_NE(gone.err.find("no key"), std::string::npos) << gone.err;

  ASSERT_EQ(run({"import", exported}).exit, 0);
  // The export was taken before Blob was deleted, so the import restores it too and the whole
  // listing must equal the first one.
  EXPECT_EQ(run({"query", kKey}).out, query.out);
  EXPECT_FALSE(fs::exists(machine)) << "keys naming HKEY_CURRENT_USER stay in the per-user hive";
}

TEST_F(Vxtreg, AddKeepsAnExistingValueWithoutForceAndDeleteAllValues) {
  ASSERT_EQ(run({"add", kKey, "/v", "skinPath", "/d", "/a"}).exit, 0);
  Outcome kept = run({"add", kKey, "/v", "SKINPATH", "/d", "/b"});
  EXPECT_EQ(kept.exit, 1);
  EXPECT_NE(kept.err.find("/f"), std::string::npos) << kept.err;
  EXPECT_EQ(registry.lookupString("Software\\Velmora Technologies\\Voxtrel", "skinPath"), "/a");
  ASSERT_EQ(run({"add", kKey, "/v", "SKINPATH", "/d", "/b", "/f"}).exit, 0);
  EXPECT_EQ(registry.lookupString("Software\\Velmora Technologies\\Voxtrel", "skinPath"), "/b");

  ASSERT_EQ(run({"add", std::string(kKey) + "\\Sub", "/v", "x", "/d", "1"}).exit, 0);
  ASSERT_EQ(run({"delete", kKey, "/va"}).exit, 0);
  std::vector<vxt::platform::RegistryHive::NamedValue> values;
  // A result that tests false means success here. The key itself must survive /va; only its values
  // go.
  ASSERT_FALSE(registry.values("Software\\Velmora Technologies\\Voxtrel", Hive::User, values));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(registry.lookupString("Software\\Velmora Technologies\\Voxtrel\\Sub", "x"), "1") << "subkeys stay";
}

TEST_F(Vxtreg, MachineHiveByOptionOrRoot) {
  // Both ways of naming the machine hive must reach the same file, and the user file must not
  // appear.
  ASSERT_EQ(run({"add", "Software\\Velmora Technologies\\Voxtrel", "/v", "a", "/d", "1", "--machine"}).exit, 0);
  ASSERT_EQ(run({"add", "HKLM\\Software\\Velmora Technologies\\Voxtrel", "/v", "b", "/d", "2"}).exit, 0);
  RegistryValue value = RegistryValue::dword(0);
  EXPECT_FALSE(registry.read("Software\\Velmora Technologies\\Voxtrel", "a", Hive::Machine, value));
  EXPECT_FALSE(registry.read("Software\\Velmora Technologies\\Voxtrel", "b", Hive::Machine, value));
  EXPECT_FALSE(fs::exists(user));
  EXPECT_EQ(run({"query", "HKEY_LOCAL_MACHINE\\Software\\Velmora Technologies\\Voxtrel", "/v", "b"}).exit, 0);
  EXPECT_EQ(run({"query", "Software\\Velmora Technologies\\Voxtrel", "/v", "b"}).exit, 1);

  // Keys of a file without a root go to the hive the option names.
  std::ofstream(dir / "plain.reg") << "REGEDIT4\n\n[Software\\Imported]\n\"v\"=dword:00000001\n";
  ASSERT_EQ(run({"import", (dir / "plain.reg").string(), "--machine"}).exit, 0);
  EXPECT_FALSE(registry.read("Software\\Imported", "v", Hive::Machine, value));
}

TEST_F(Vxtreg, BadArgumentsAndBadFilesAreReported) {
  struct BadCase {
    std::vector<std::string> args;
    std::string message;
  };
  // Some rows sit on an edge: 4294967296 is 2^32, one more than 32 bits hold; abc has an odd
  // number of hex digits; Software\\\\Twice has an empty name between two backslashes; kKey starts
  // with HKCU, which clashes with --machine.
  const std::vector<BadCase> cases = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command"},
      {{"query"}, "query takes KEY"},
      {{"add", kKey, "/v"}, "/v needs an operand"},
      {{"add", kKey, "/v", "a", "/t", "REG_QWORD"}, "unknown type REG_QWORD"},
      {{"add", kKey, "/v", "a", "/t", "REG_DWORD", "/d", "4294967296"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "a", "/t", "REG_DWORD", "/d", "-1"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "a", "/t", "REG_BINARY", "/d", "abc"}, "REG_BINARY data"},
      {{"add", kKey, "/d", "x"}, "need /v"},
      {{"add", kKey, "--machine", "/v", "a"}, "--machine contradicts"},
      {{"add", "HKEY_CLASSES_ROOT\\.txt", "/v", "a"}, "only HKCU"},
      {{"add", "Software\\\\Twice", "/v", "a"}, "invalid key name"},
      {{"delete", kKey, "/va", "/v", "a"}, "/va excludes"},
      {{"query", kKey, "/t", "REG_SZ"}, "not an option of this command"},
      {{"query", kKey, "--verbose"}, "unknown option --verbose"},
      {{"export", kKey}, "KEY and FILE"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.exit, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(user));

  Outcome help = run({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find("vxtreg add KEY"), std::string::npos);

  // The temporary stream closes at the semicolon, so the text is on disk before the program reads
  // it. The bad hex data stands on the third line, hence :3: in the message.
  std::ofstream(dir / "bad.reg") << "REGEDIT4\n[Software\\A]\n\"a\"=hex:zz\n";
  Outcome bad = run({"import", (dir / "bad.reg").string()});
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find((dir / "bad.reg").string() + ":3:"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(user)) << "nothing of a bad file is imported";
  Outcome missing = run({"import", (dir / "none.reg").string()});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}
