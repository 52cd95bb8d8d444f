/*
 * Checks which value a lookup returns when several hives or layers could supply it, and where
 * those hives are found. The fixture writes through the registry into a temporary directory and
 * reads back through lookups, enumeration or the raw text. Lookups answer with an empty optional
 * when nothing suitable is found, while read, load and the writing calls return an error code that
 * is false on success. The later tests leave the fixture and cover the inputs to that search:
 * environment variables, the list of machine hives and the prefix a module is installed under. The
 * last one joins both halves with a registry of two machine layers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/modules/InstallationLayout.h"
#include "platform/registry/HivePaths.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace fs = std::filesystem;
using vxt::platform::Hive;
using vxt::platform::Registry;
using vxt::platform::RegistryError;
using vxt::platform::RegistryHive;
using vxt::platform::RegistryType;
using vxt::platform::RegistryValue;

namespace {

// The key that set() writes to unless a test names another.
constexpr const char* kProduct = "Software\\Velmora Technologies\\Voxtrel";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps the permission bits only. The structure starts zeroed, so a file that cannot be examined
// gives 0 and fails the comparison.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// The directories named in these paths do not exist yet, so the first write to a hive has to
// create them as well.
class RegistryLookup : public ::testing::Test {
 protected:
  vxt::test::TempDir dir;
  Registry registry{dir / "home/.config/velmora/user.reg", dir / "etc/velmora/system.reg"};

  // A failed ASSERT leaves only this helper: the failure is recorded with its detail, but the
  // calling test runs on.
  void set(Hive hive, const std::string& name, const RegistryValue& value, const char* key = kProduct) {
    std::string detail;
    ASSERT_FALSE(registry.setValue(key, name, value, hive, &detail)) << detail;
  }
};

}  // namespace

TEST_F(RegistryLookup, ValueCountsOnlyWithItsStoredType) {
  set(Hive::User, "curSkinPath", RegistryValue::string("/skins/a"));
  set(Hive::User, "msgPath", RegistryValue::expandString("/msg"));
  set(Hive::User, "dwEnableMicEffect", RegistryValue::dword(1));

  EXPECT_EQ(registry.lookupString(kProduct, "curSkinPath"), "/skins/a");
  EXPECT_EQ(registry.lookupString(kProduct, "msgPath"), std::nullopt) << "REG_EXPAND_SZ is not REG_SZ";
  // The same stored value is found once its own type is asked for, so the empty result above comes
  // from the type and not from a missing value.
  EXPECT_EQ(registry.lookup(kProduct, "msgPath", RegistryType::ExpandSz), RegistryValue::expandString("/msg"));
  EXPECT_EQ(registry.lookupString(kProduct, "dwEnableMicEffect"), std::nullopt);
  EXPECT_EQ(registry.lookupDword(kProduct, "dwEnableMicEffect"), 1u);
  EXPECT_EQ(registry.lookupDword(kProduct, "curSkinPath"), std::nullopt);
}

TEST_F(RegistryLookup, PerUserHiveFirstMachineHiveWhenKeyOrValueIsMissing) {
  set(Hive::Machine, "curSkinPath", RegistryValue::string("machine"));
  set(Hive::Machine, "skinPath", RegistryValue::string("machine default"));
  set(Hive::Machine, "cplFullPath", RegistryValue::string("/usr/bin/vxtcpl"), "Software\\Only In Machine");
  set(Hive::User, "curSkinPath", RegistryValue::string("user"));

  // Both hives hold this name, and the per-user one wins.
  EXPECT_EQ(registry.lookupString(kProduct, "curSkinPath"), "user");
  EXPECT_EQ(registry.lookupString(kProduct, "skinPath"), "machine default") << "value missing in the user hive";
  EXPECT_EQ(registry.lookupString("Software\\Only In Machine", "cplFullPath"), "/usr/bin/vxtcpl")
      << "key missing in the user hive";
  EXPECT_EQ(registry.lookupString(kProduct, "nowhere"), std::nullopt);
}

TEST_F(RegistryLookup, MistypedPerUserValueEndsTheLookup) {
  // The lookup stops at the first hive that holds the value; its type is checked after.
  set(Hive::User, "cplFullPath", RegistryValue::expandString("/usr/bin/vxtcpl"));
  set(Hive::Machine, "cplFullPath", RegistryValue::string("/usr/bin/vxtcpl"));
  // The machine hive holds a REG_SZ that would satisfy this call, but the per-user value of
  // another type hides it. Checking the type inside the search would return the machine's value
  // instead.
  EXPECT_EQ(registry.lookupString(kProduct, "cplFullPath"), std::nullopt);
  // Without a requested type the same search shows which value it stopped at.
  EXPECT_EQ(registry.findValue(kProduct, "cplFullPath"), RegistryValue::expandString("/usr/bin/vxtcpl"));
}

TEST_F(RegistryLookup, ValueTooLargeForTheBufferFallsThrough) {
  // The limit counts the terminating zero: 259 characters need 260 bytes and fit exactly, while
  // 260 characters need 261 and do not.
  const std::string fits(259, 'f');  // 260 bytes with the terminating zero
  set(Hive::User, "soundApplause", RegistryValue::string(std::string(260, 'u')));
  set(Hive::Machine, "soundApplause", RegistryValue::string(fits));
  // Unlike a value of the wrong type, one that is too long does not end the search: the per-user
  // value is passed over and the machine's is returned.
  EXPECT_EQ(registry.lookupString(kProduct, "soundApplause", 260), fits);
  // Without a limit the long per-user value wins again, so it was stored whole and merely skipped
  // above.
  EXPECT_EQ(registry.lookupString(kProduct, "soundApplause"), std::string(260, 'u'));
  set(Hive::Machine, "soundApplause", RegistryValue::string(fits + "x"));
  // Now both hives hold 260 characters, so neither fits and the lookup finds nothing. The value is
  // not cut short.
  EXPECT_EQ(registry.lookupString(kProduct, "soundApplause", 260), std::nullopt);
}

TEST_F(RegistryLookup, KeysAndValueNamesCompareWithoutCaseAndKeepTheirSpelling) {
  set(Hive::User, "curSkinPath", RegistryValue::string("a"));
  EXPECT_EQ(registry.lookupString("SOFTWARE\\velmora technologies\\VOXTREL", "CURSKINPATH"), "a");
  // A trailing backslash is accepted in a lookup and names the same key.
  EXPECT_EQ(registry.lookupString("software\\velmora technologies\\voxtrel\\", "curskinpath"), "a");
  set(Hive::User, "CURSKINPATH", RegistryValue::string("b"), "SOFTWARE\\VELMORA TECHNOLOGIES\\VOXTREL");

  std::vector<RegistryHive::NamedValue> values;
  ASSERT_FALSE(registry.values(kProduct, Hive::User, values));
  ASSERT_EQ(values.size(), 1u) << "one value, replaced";
  // The write in capitals changes the data but keeps the spelling of the first write, for the
  // value name here and for the key in the text below.
  EXPECT_EQ(values[0].name, "curSkinPath");
  EXPECT_EQ(values[0].value, RegistryValue::string("b"));
  std::string text = readAll(registry.hivePath(Hive::User));
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel]"), std::string::npos) << text;
  EXPECT_EQ(text.find("VOXTREL"), std::string::npos) << text;
}

TEST_F(RegistryLookup, NonAsciiSurvivesTheFile) {
  // The literal is split before the e because a hex escape takes in every hex digit that follows,
  // so \x9f and a following e would be read as one number.
  const std::string key =
      "Software\\Gr\xc3\xb6\xc3\x9f"
      "e \xe2\x9c\x93";
  const std::string name = "\xe5\x90\x8d\xe5\x89\x8d";
  set(Hive::User, name, RegistryValue::string("S\xc3\xa4nger \xf0\x9f\x8e\xa4"), key.c_str());
  set(Hive::User, "x", RegistryValue::expandString("$HOME/\xc3\xa9"), key.c_str());
  set(Hive::User, "m", RegistryValue::multiString({"\xc3\xa9", "\xe2\x9c\x93"}), key.c_str());
  // A second registry on the same paths took no part in the writes, so what it returns has to come
  // from the files.
  Registry fresh(registry.hivePath(Hive::User), registry.hivePath(Hive::Machine));
  EXPECT_EQ(fresh.lookupString(key, name), "S\xc3\xa4nger \xf0\x9f\x8e\xa4");
  EXPECT_EQ(fresh.lookup(key, "x", RegistryType::ExpandSz), RegistryValue::expandString("$HOME/\xc3\xa9"));
  EXPECT_EQ(fresh.lookup(key, "m", RegistryType::MultiSz), RegistryValue::multiString({"\xc3\xa9", "\xe2\x9c\x93"}));
}

TEST_F(RegistryLookup, EnumerateAndDelete) {
  set(Hive::User, "a", RegistryValue::dword(1), "Software\\Key");
  set(Hive::User, "b", RegistryValue::dword(2), "Software\\Key");
  set(Hive::User, "v", RegistryValue::dword(3), "Software\\Key\\Sub\\Deep");
  set(Hive::User, "v", RegistryValue::dword(4), "Software\\Keyboard");
  set(Hive::User, "v", RegistryValue::dword(5), "Software\\Key Two");
  // Creates a key without values, which must still be listed among the subkeys.
  ASSERT_FALSE(registry.createKey("Software\\Key\\Alpha"));

  std::vector<std::string> subkeys;
  ASSERT_FALSE(registry.subkeys("Software", Hive::User, subkeys));
  // Only direct children are listed, in byte order: the space in Key Two sorts before the b of
  // Keyboard.
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Key", "Key Two", "Keyboard"}));
  ASSERT_FALSE(registry.subkeys("software\\key", Hive::User, subkeys));
  // Sub was never written itself and exists because Sub\Deep was. The names from the previous call
  // are gone, so the output vector is replaced and not appended to.
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "Sub"}));

  // Removes the value stored as a, since names compare without case. The next call shows that
  // deleting a missing value is reported and does not pass as success.
  EXPECT_FALSE(registry.deleteValue("Software\\Key", "A"));
  EXPECT_EQ(registry.deleteValue("Software\\Key", "a"), RegistryError::NotFound);
  std::vector<RegistryHive::NamedValue> values;
  ASSERT_FALSE(registry.values("Software\\Key", Hive::User, values));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "b");

  // Takes the whole subtree with it: Sub, which lies below the key, is no longer found either.
  EXPECT_FALSE(registry.deleteKey("SOFTWARE\\KEY"));
  EXPECT_EQ(registry.deleteKey("Software\\Key"), RegistryError::NotFound);
  EXPECT_EQ(registry.subkeys("Software\\Key\\Sub", Hive::User, subkeys), RegistryError::NotFound);
  ASSERT_FALSE(registry.subkeys("Software", Hive::User, subkeys));
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Key Two", "Keyboard"})) << "siblings with the same prefix stay";
  // An empty path stands for the hive's root, which may not be deleted.
  EXPECT_EQ(registry.deleteKey("", Hive::User), RegistryError::RootKey);
}

TEST_F(RegistryLookup, MissingHivesReadEmptyAndTheFirstWriteCreatesThemPrivate) {
  RegistryValue out = RegistryValue::dword(0);
  // For a missing file, read reports that the value was not found, while load below succeeds with
  // an empty hive. Callers can thus treat a missing hive like one without entries.
  EXPECT_EQ(registry.read(kProduct, "a", Hive::User, out), RegistryError::NotFound);
  RegistryHive hive(Hive::User);
  EXPECT_FALSE(registry.load(Hive::User, hive));
  EXPECT_FALSE(fs::exists(dir / "home")) << "a read creates nothing";

  set(Hive::User, "a", RegistryValue::dword(1));
  EXPECT_EQ(modeOf(registry.hivePath(Hive::User)), 0600u);
  // The outermost directory that had to be created is private as well, not just the one that holds
  // the hive.
  EXPECT_EQ(modeOf(dir / "home"), 0700u);
  EXPECT_EQ(modeOf(dir / "home/.config/velmora"), 0700u);
  set(Hive::Machine, "a", RegistryValue::dword(1));
  EXPECT_EQ(modeOf(registry.hivePath(Hive::Machine)), 0644u) << "the machine hive is for every user to read";
  EXPECT_EQ(modeOf(dir / "etc/velmora"), 0755u);

  // 0640 differs from the modes used for new hives, so the check after the next write can tell a
  // kept mode from one that was set again.
  ASSERT_EQ(::chmod(registry.hivePath(Hive::User).c_str(), 0640), 0);
  set(Hive::User, "b", RegistryValue::dword(2));
  EXPECT_EQ(modeOf(registry.hivePath(Hive::User)), 0640u) << "an existing file keeps its mode";
}

TEST_F(RegistryLookup, InvalidNamesAreRefusedAndWriteNothing) {
  std::string detail;
  EXPECT_EQ(registry.setValue("Software\\\\Twice", "a", RegistryValue::dword(1), Hive::User, &detail),
            RegistryError::InvalidKey);
  // The message has to quote the key as it was passed, with its doubled backslash.
  EXPECT_NE(detail.find("Software\\\\Twice"), std::string::npos) << detail;
  EXPECT_EQ(registry.setValue("\\Leading", "a", RegistryValue::dword(1)), RegistryError::InvalidKey);
  // One byte more than the longest component accepted, which is 255.
  EXPECT_EQ(registry.setValue(std::string(256, 'k'), "a", RegistryValue::dword(1)), RegistryError::InvalidKey);
  EXPECT_EQ(registry.setValue("Software\\Line\nBreak", "a", RegistryValue::dword(1)), RegistryError::InvalidKey);
  EXPECT_EQ(registry.setValue(kProduct, "line\nbreak", RegistryValue::dword(1)), RegistryError::InvalidName);
  // None of the refused calls may create the file, not even an empty one, so names are checked
  // before anything is written.
  EXPECT_FALSE(fs::exists(registry.hivePath(Hive::User)));
  // A lookup has no way to return the error, so an invalid key looks the same as one that holds
  // nothing.
  EXPECT_EQ(registry.lookupDword("Software\\\\Twice", "a"), std::nullopt);
}

TEST(RegistryHivePaths, EnvironmentPointsElsewhere) {
  using vxt::test::ScopedEnv;
  {
    ScopedEnv user("VXT_REGISTRY_USER", "/t/u.reg");
    ScopedEnv machine("VXT_REGISTRY_MACHINE", "/t/m.reg");
    EXPECT_EQ(vxt::platform::userHivePath(), "/t/u.reg");
    EXPECT_EQ(vxt::platform::machineHivePaths(), std::vector<fs::path>{"/t/m.reg"});
    // The registry must take its paths from the same variables as the two functions above. The
    // block ends the overrides, so the defaults can be checked next.
    Registry registry = Registry::fromEnvironment();
    EXPECT_EQ(registry.hivePath(Hive::User), "/t/u.reg");
    EXPECT_EQ(registry.hivePath(Hive::Machine), "/t/m.reg");
  }
  ScopedEnv user("VXT_REGISTRY_USER", nullptr);
  // An empty variable counts like an unset one: the machine hive falls back to the installed path.
  ScopedEnv machine("VXT_REGISTRY_MACHINE", "");
  ScopedEnv home("HOME", "/home/singer");
  EXPECT_EQ(vxt::platform::machineHivePaths(), std::vector{vxt::platform::installedMachineHivePath()});
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(vxt::platform::userHivePath(), "/cfg/velmora/user.reg");
  }
  // The XDG base directory rules call for absolute paths, so a relative value is skipped and the
  // path is built from HOME, as if the variable were not set.
  ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(vxt::platform::userHivePath(), "/home/singer/.config/velmora/user.reg");
}

TEST(RegistryHivePaths, MachineHiveListIsBoundedAndSkipsEmptyEntries) {
  using List = std::vector<fs::path>;
  // Colons separate the entries, empty ones are dropped wherever they stand, and the order is
  // kept. At most four are used: of the six in the last case, /5 and /6 are ignored.
  const std::pair<const char*, List> cases[] = {
      {"/a.reg", {"/a.reg"}},
      {"/console/system.reg:/etc/velmora/system.reg", {"/console/system.reg", "/etc/velmora/system.reg"}},
      {"::/a.reg::/b.reg:", {"/a.reg", "/b.reg"}},
      {":", {}},
      {"/1:/2:/3:/4:/5:/6", {"/1", "/2", "/3", "/4"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(vxt::platform::parseMachineHiveList(text), expected) << text;

  // The variable is set and not empty, yet it yields no path. The fallback therefore has to depend
  // on the parsed list and not on the text.
  vxt::test::ScopedEnv machine("VXT_REGISTRY_MACHINE", ":");
  EXPECT_EQ(vxt::platform::machineHivePaths(), List{vxt::platform::installedMachineHivePath()})
      << "a list without a file is no list";
}

TEST(InstallationLayout, PartsFollowTheInstallationPrefix) {
  // The library and data directories come from the build and must be relative, because joining an
  // absolute path with / would discard the prefix on its left.
  const fs::path libdir = VXT_TEST_INSTALL_LIBDIR;
  const fs::path share = VXT_TEST_INSTALL_DATADIR;
  struct Case {
    fs::path module, sysconf;
    std::optional<fs::path> prefix;
  };
  // A module under /usr gets /etc and not /usr/etc, while another prefix such as /opt/karaoke gets
  // its own etc. Paths that fit no installation, such as a build tree or plain /bin, use the
  // configured directory and have no prefix.
  const Case cases[] = {
      {"/usr/bin/vxtcpl", "/etc", "/usr"},
      {"/usr" / libdir / "libvxtapi.so.1", "/etc", "/usr"},
      {"/usr" / libdir / "velmora/Generic.so", "/etc", "/usr"},
      {"/opt/karaoke/bin/vxtreg", "/opt/karaoke/etc", "/opt/karaoke"},
      {"/opt/karaoke" / libdir / "libvxtapi.so.1", "/opt/karaoke/etc", "/opt/karaoke"},
      {"/home/dev/build/api/libvxtapi.so.1", VXT_TEST_FULL_SYSCONFDIR, std::nullopt},
      {"/bin/vxtcpl", VXT_TEST_FULL_SYSCONFDIR, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vxt::platform::installationSysconfDir(c.module), c.sysconf) << c.module;
    // Without a prefix, the data and library directories are expected to be empty optionals too,
    // not a guessed path.
    const auto under = [&](const fs::path& dir) { return c.prefix ? std::optional(*c.prefix / dir) : std::nullopt; };
    EXPECT_EQ(vxt::platform::installationDataDir(c.module), under(share / "velmora")) << c.module;
    EXPECT_EQ(vxt::platform::installationLibDir(c.module), under(libdir)) << c.module;
  }
}

TEST(RegistryLayers, EarlierMachineLayerWinsAndTakesTheWrites) {
  vxt::test::TempDir dir;
  const fs::path console = dir / "console/system.reg", installed = dir / "etc/velmora/system.reg";
  // Sees just the installed file, so it can fill the lower layer first and later show whether the
  // layered registry wrote to it.
  Registry installation(dir / "user.reg", installed);
  ASSERT_FALSE(installation.setValue(kProduct, "cplFullPath", RegistryValue::string("/usr/bin/vxtcpl"), Hive::Machine));
  ASSERT_FALSE(installation.setValue(kProduct, "skinPath", RegistryValue::string("installed"), Hive::Machine));
  // The order of the list is the priority: console is searched before installed and receives the
  // writes.
  Registry layered(dir / "user.reg", std::vector<fs::path>{console, installed});
  ASSERT_FALSE(layered.setValue(kProduct, "skinPath", RegistryValue::string("console"), Hive::Machine));
  // An empty name addresses the key's default value.
  ASSERT_FALSE(layered.setValue("Software\\Classes\\Driver", "", RegistryValue::string("/drv.so"), Hive::Machine));

  EXPECT_EQ(layered.lookupString(kProduct, "cplFullPath"), "/usr/bin/vxtcpl") << "the installation stays visible";
  EXPECT_EQ(layered.lookupString(kProduct, "skinPath"), "console");
  EXPECT_EQ(layered.lookupString("Software\\Classes\\Driver", ""), "/drv.so");
  EXPECT_EQ(installation.lookupString(kProduct, "skinPath"), "installed") << "writes go to the first layer only";
  std::vector<RegistryHive::NamedValue> values;
  ASSERT_FALSE(layered.values(kProduct, Hive::Machine, values));
  std::vector<std::string> names;
  for (const auto& v : values) names.push_back(v.name);
  // Lists the names of both layers together. Both hold skinPath, but it appears once, and
  // cplFullPath comes from the installed layer alone.
  EXPECT_EQ(names, (std::vector<std::string>{"cplFullPath", "skinPath"}));
  std::vector<std::string> subkeys;
  ASSERT_FALSE(layered.subkeys("Software", Hive::Machine, subkeys));
  // Classes exists only in the console layer, while the other key is in both and is still listed
  // once.
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Classes", "Velmora Technologies"}));

  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the read below opens it.
  std::ofstream(installed) << "not a hive\n";
  std::string detail;
  RegistryValue value = RegistryValue::dword(0);
  // The console layer alone could answer this, but a broken layer beneath it still fails the read,
  // so the damage is reported and not hidden by the layer above.
  EXPECT_EQ(layered.read(kProduct, "skinPath", Hive::Machine, value, &detail), RegistryError::ParseError);
  EXPECT_NE(detail.find(installed.string()), std::string::npos) << detail;
}
