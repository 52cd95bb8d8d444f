/*
 * Tests the message catalogue parser on its own, then the string functions that find a catalogue
 * through a registry value. The fixture points both registry hives at files in a fresh temporary
 * folder, so a path is known only after a test stores one. PxGetMLString takes no handle: it
 * answers from what the last PxInitStrTools call set up, so tests that read texts initialise
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "cpl/strlib/MessageCatalogue.h"
#include "cpl/strlib/PxStrLib.h"
#include "platform/registry/Registry.h"

namespace fs = std::filesystem;
using vxt::strlib::MessageCatalogue;

namespace {

constexpr const char* kKey = "Software\\Velmora Technologies\\Voxtrel";

// Every message id the control panel asks for.
std::set<int32_t> requiredIds() {
  std::set<int32_t> ids = {1000, 1001, 1002, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017,
                           1018, 1031, 1032, 1034, 1035, 1040, 1050, 1051, 1052, 1120, 1122,
                           1123, 1124, 1130, 1131, 1132, 1210, 1211, 1212, 1213};
  for (int32_t id = 1200; id <= 1204; ++id) ids.insert(id);
  return ids;
}

class PxStrLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vxt-strlib-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::setenv("VXT_REGISTRY_USER", (dir_ / "user.reg").c_str(), 1);
    ::setenv("VXT_REGISTRY_MACHINE", (dir_ / "system.reg").c_str(), 1);
  }
  // Environment variables belong to the whole process, so a language set by one test would
  // otherwise reach the next one.
  void TearDown() override {
    ::unsetenv("LANG");
    ::unsetenv("LC_ALL");
    fs::remove_all(dir_);
  }
  void setMsgPath(const fs::path& folder, vxt::platform::Hive hive = vxt::platform::Hive::User) {
    vxt::platform::Registry::fromEnvironment().setValue(kKey, "msgPath", vxt::platform::RegistryValue::string(folder),
                                                        hive);
  }
  fs::path dir_;
};

TEST(MessageCatalogue, ParsesIdsTextsAndEscapes) {
  std::string error;
  // A carriage return before the line end is dropped and blanks before an id are skipped, but a
  // blank at the end belongs to the text: id 1001 keeps its trailing space.
  auto c = MessageCatalogue::parse("# comment\n\n1000 Karaoke\r\n  1001\tTwo words \n1002 a\\nb\\\\c\n", "t", &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(*c->find(1000), "Karaoke");
  EXPECT_EQ(*c->find(1001), "Two words ");
  EXPECT_EQ(*c->find(1002), "a\nb\\c");
  EXPECT_EQ(c->find(1003), nullptr);
}

TEST(MessageCatalogue, RefusesBadLinesWithTheirNumber) {
  const char* bad[] = {"1000Karaoke\n", "text without id\n", "1000 bad escape \\q\n", "99999999999 overflow\n",
                       "1000 trailing backslash \\\n"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(MessageCatalogue::parse(std::string("1 ok\n") + text, "cat.msg", &error)) << text;
    EXPECT_EQ(error, "cat.msg:2: expected a message id and its text") << text;
  }
}

TEST_F(PxStrLibTest, ShippedCataloguesHaveEveryTextTheProgramAsksFor) {
  for (const char* language : {"en", "de"}) {
    std::string error;
    auto c = MessageCatalogue::load(fs::path(VXT_MESSAGES_DIR) / (std::string("vxtcpl_") + language + ".msg"), &error);
    ASSERT_TRUE(c) << error;
    for (int32_t id : requiredIds()) EXPECT_NE(c->find(id), nullptr) << language << " " << id;
  }
}

TEST_F(PxStrLibTest, ChoosesTheUserLanguageOverEnglish) {
  setMsgPath(VXT_MESSAGES_DIR);
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ASSERT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgOk);
  EXPECT_STREQ(PxGetMLString(1132), "Beenden");
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);  // no French catalogue: English
  // LANG still names German here, so getting English also shows that LC_ALL takes precedence.
  ASSERT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgOk);
  EXPECT_STREQ(PxGetMLString(1132), "Exit");
}

TEST_F(PxStrLibTest, MissingTextsShowTheirIdAndStayValid) {
  // The value is stored in the machine hive alone, so a successful start shows that the lookup
  // goes beyond the user hive.
  setMsgPath(VXT_MESSAGES_DIR, vxt::platform::Hive::Machine);
  ASSERT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgOk);
  const char* first = PxGetMLString(4242);
  EXPECT_STREQ(first, "[4242]");
  // Compares addresses, not characters: asking again for a missing id must give back the same
  // string.
  EXPECT_EQ(PxGetMLString(4242), first);
}

TEST_F(PxStrLibTest, FailuresAreReportedNotHidden) {
  // Each step gets one stage further: no stored path, then a folder without a catalogue, then a
  // catalogue whose only line has no id.
  EXPECT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgNoPath);
  setMsgPath(dir_);
  EXPECT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgNoCatalogue);
  std::ofstream(dir_ / "vxtcpl_en.msg") << "not a catalogue\n";
  EXPECT_EQ(PxInitStrTools(kKey, "msgPath"), eGetMsgBadCatalogue);
}

}  // namespace
