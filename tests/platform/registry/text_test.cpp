/*
 * Exercises the text form of a hive in memory, without touching any file. Tables of small texts go
 * through RegistryHive::parse and are compared with the values, or with the error code and line
 * number, that they should give. Other tests run the opposite way: they fill a hive, format it,
 * parse the result and compare the two. Return values differ in sense: parse returns an error code
 * that is false on success, whereas setValue and createKey on a hive return true when they accept
 * the name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryText.h"

using vxt::platform::Hive;
using vxt::platform::RegistryError;
using vxt::platform::RegistryHive;
using vxt::platform::RegistryValue;

namespace {

// The key is written without the hive's root, so an empty one is the root itself. An empty name is
// the key's default value.
struct Expected {
  std::string key;
  std::string name;
  RegistryValue value;
};

// The list must be complete for the key of its first entry, because the test also counts the
// values found there.
struct ParseCase {
  const char* what;
  std::string text;
  std::vector<Expected> values;
};

RegistryValue sz(std::string s) { return RegistryValue::string(std::move(s)); }

// Data bytes in hex lists are read as stored. hex(4):01,02,00,00 is little-endian and gives 0x201.
// In hex(7):61,00,62,c3,a9,00,00 a zero ends each string and one more ends the list, so it holds a
// and b followed by U+00E9, while a lone 00 is a list without strings.
std::vector<ParseCase> parseCases() {
  // In the last case [k] reopens [K], so A replaces a and the line "gone"=- removes a value set
  // earlier. One value is left, which is why just one is listed.
  return {
      {"escapes in names and strings",
       "REGEDIT4\n[K]\n\"n\\\"q\"=\"x \\\\ \\\" y\"\n",
       {{"K", "n\"q", sz("x \\ \" y")}}},
      {"default value and a value named @",
       "REGEDIT4\n[K]\n@=\"def\"\n\"@\"=\"at\"\n",
       {{"K", "", sz("def")}, {"K", "@", sz("at")}}},
      {"dword in either case",
       "REGEDIT4\n[K]\n\"a\"=dword:0000abcd\n\"b\"=DWORD:FFFFFFFF\n\"c\"=dword:7\n",
       {{"K", "a", RegistryValue::dword(0xabcd)},
        {"K", "b", RegistryValue::dword(0xffffffff)},
        {"K", "c", RegistryValue::dword(7)}}},
      {"hex list continued over lines",
       "REGEDIT4\n[K]\n\"b\"=hex:01,02,\\\n  03,\\\n\t04\n\"e\"=hex:\n",
       {{"K", "b", RegistryValue::binary({1, 2, 3, 4})}, {"K", "e", RegistryValue::binary({})}}},
      {"hex(2), hex(7), hex(1), hex(4) and hex(3)",
       "REGEDIT4\n[K]\n\"x\"=hex(2):25,50,25,00\n\"m\"=hex(7):61,00,62,c3,a9,00,00\n"
       "\"z\"=hex(7):00\n\"s\"=hex(1):61,0a,62,00\n\"d\"=hex(4):01,02,00,00\n\"b\"=hex(3):ff\n",
       {{"K", "x", RegistryValue::expandString("%P%")},
        {"K", "m", RegistryValue::multiString({"a", "b\xc3\xa9"})},
        {"K", "z", RegistryValue::multiString({})},
        {"K", "s", sz("a\nb")},
        {"K", "d", RegistryValue::dword(0x201)},
        {"K", "b", RegistryValue::binary({0xff})}}},
      {"comments, blank lines and indentation",
       "\n\nREGEDIT4\n; a comment\n\n   ; indented comment\n[K]\n\n  \"a\"=\"1\"  \n; between\n\"b\" = \"2\"\n",
       {{"K", "a", sz("1")}, {"K", "b", sz("2")}}},
      {"CRLF line ends and a byte order mark",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n[K\\Sub]\r\n\"a\"=\"1\"\r\n\"b\"=hex:01,\\\r\n  02\r\n",
       {{"K\\Sub", "a", sz("1")}, {"K\\Sub", "b", RegistryValue::binary({1, 2})}}},
      {"UTF-8 key, name and data",
       "REGEDIT4\n[Software\\Gr\xc3\xb6\xc3\x9f"
       "e]\n\"\xe5\x90\x8d\"=\"\xe5\x80\xa4 \xe2\x9c\x93\"\n",
       {{"Software\\Gr\xc3\xb6\xc3\x9f"
         "e",
         "\xe5\x90\x8d", sz("\xe5\x80\xa4 \xe2\x9c\x93")}}},
      {"the hive's own root, short and long, and no root",
       "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n[hkcu\\B]\n\"b\"=\"2\"\n[C]\n\"c\"=\"3\"\n"
       "[HKEY_CURRENT_USER]\n\"r\"=\"root\"\n",
       {{"A", "a", sz("1")}, {"B", "b", sz("2")}, {"C", "c", sz("3")}, {"", "r", sz("root")}}},
      {"later lines win, sections merge without case",
       "REGEDIT4\n[K]\n\"a\"=\"1\"\n\"gone\"=\"x\"\n[k]\n\"A\"=\"2\"\n\"gone\"=-\n",
       {{"K", "a", sz("2")}}},
  };
}

}  // namespace

TEST(RegistryText, ParsesTheCasesOfTheFormat) {
  for (const auto& c : parseCases()) {
    SCOPED_TRACE(c.what);
    RegistryHive hive(Hive::User);
    std::string detail;
    ASSERT_FALSE(RegistryHive::parse(c.text, "t.reg", Hive::User, hive, &detail)) << detail;
    size_t count = 0;
    for (const auto& e : c.values) {
      const RegistryValue* found = hive.findValue(e.key, e.name);
      ASSERT_NE(found, nullptr) << e.key << " / " << e.name;
      EXPECT_EQ(*found, e.value) << e.name;
    }
    // Counts the expected values under the first entry's key. Comparing that with what the hive
    // holds catches values that should have been dropped, such as a removed one that is still
    // there.
    for (const auto& e : c.values) count += e.key == c.values.front().key;
    EXPECT_EQ(hive.values(c.values.front().key).size(), count) << "no extra values";
  }
}

TEST(RegistryText, BlankTextIsAnEmptyHiveAndRemovalsApply) {
  RegistryHive hive(Hive::User);
  ASSERT_FALSE(RegistryHive::parse("", "t", Hive::User, hive));
  // Text made of blank lines needs no header, unlike text with content, for which a missing header
  // is an error.
  ASSERT_FALSE(RegistryHive::parse(" \n\r\n", "t", Hive::User, hive));
  EXPECT_TRUE(hive.subkeys("").empty());
  // The line [-a\b] removes A\B and the C below it although the case differs. A stays, as it is
  // the parent, and so does AB, which merely begins with the same letter.
  ASSERT_FALSE(RegistryHive::parse("REGEDIT4\n[A\\B\\C]\n\"v\"=\"1\"\n[AB]\n[-a\\b]\n", "t", Hive::User, hive));
  EXPECT_TRUE(hive.hasKey("A"));
  EXPECT_FALSE(hive.hasKey("A\\B"));
  EXPECT_FALSE(hive.hasKey("A\\B\\C"));
  EXPECT_TRUE(hive.hasKey("AB"));
}

TEST(RegistryText, ErrorsNameTheLine) {
  // The line counts from 1 and is where the fault is reported. The code defaults to ParseError, so
  // a case names one only if it differs.
  struct ErrorCase {
    const char* what;
    std::string text;
    int line;
    RegistryError error = RegistryError::ParseError;
  };
  const std::vector<ErrorCase> cases = {
      {"no header", "[K]\n\"a\"=\"1\"\n", 1},
      {"REGEDIT5 header", "REGEDIT5\n", 1},
      {"value before any key", "REGEDIT4\n\"a\"=\"1\"\n", 2},
      {"unterminated string", "REGEDIT4\n[K]\n\n\"a\"=\"1\n", 4},
      {"unknown escape", "REGEDIT4\n[K]\n\"a\"=\"C:\\path\"\n", 3},
      {"text after the value", "REGEDIT4\n[K]\n\"a\"=\"1\" x\n", 3},
      {"no '='", "REGEDIT4\n[K]\n\"a\" \"1\"\n", 3},
      {"bad dword", "REGEDIT4\n[K]\n\"a\"=dword:xyz\n", 3},
      {"dword of 9 digits", "REGEDIT4\n[K]\n\"a\"=dword:123456789\n", 3},
      {"bad hex byte", "REGEDIT4\n[K]\n\"a\"=hex:01,0g\n", 3},
      {"hex byte of 3 digits", "REGEDIT4\n[K]\n\"a\"=hex:123\n", 3},
      {"empty hex byte", "REGEDIT4\n[K]\n\"a\"=hex:01,,02\n", 3},
      {"hex list continued past the end", "REGEDIT4\n[K]\n\"a\"=hex:01,\\\n", 3},
      {"error on a continuation line", "REGEDIT4\n[K]\n\"a\"=hex:01,\\\n  zz\n", 4},
      {"REG_QWORD is not kept", "REGEDIT4\n[K]\n\"a\"=hex(b):00,00,00,00,00,00,00,00\n", 3},
      {"hex(4) of 3 bytes", "REGEDIT4\n[K]\n\"a\"=hex(4):00,00,00\n", 3},
      {"unknown data", "REGEDIT4\n[K]\n\"a\"=qword:1\n", 3},
      {"a key line without ']'", "REGEDIT4\n[K\n", 2},
      {"empty key component", "REGEDIT4\n[A\\\\B]\n", 2},
      {"empty key", "REGEDIT4\n[]\n", 2},
      {"stray text", "REGEDIT4\n[K]\nhello\n", 3},
      {"a key of the other hive", "REGEDIT4\n[K]\n[HKEY_LOCAL_MACHINE\\Software]\n", 3},
      {"a root this build does not keep", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.txt]\n", 3, RegistryError::UnsupportedRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegistryHive hive(Hive::User);
    std::string detail;
    std::error_code ec = RegistryHive::parse(c.text, "/x/user.reg", Hive::User, hive, &detail);
    EXPECT_EQ(ec, c.error);
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with path, line number and colon.
    EXPECT_EQ(detail.rfind("/x/user.reg:" + std::to_string(c.line) + ": ", 0), 0u) << detail;
  }
}

TEST(RegistryText, FormatAndParseRoundTripEveryKindOfValue) {
  RegistryHive hive(Hive::Machine);
  std::vector<uint8_t> longBinary(300);
  // Multiplying by 7 modulo 256 visits every byte value within the first 256 steps, so each one
  // takes part in the round trip. 300 bytes are also far more than fit on one line of hex.
  for (size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = uint8_t(i * 7);
  // Gathers values that are easily confused or cut short: empty data against an empty string, a
  // list with one empty string against a list with none, and a string with a zero inside, which
  // needs its length given because a plain literal would end at the zero.
  const std::vector<std::pair<std::string, RegistryValue>> values = {
      {"", RegistryValue::string("default")},
      {"quote\"back\\slash", RegistryValue::string("C:\\Program Files\\\"x\"")},
      {"non-ASCII \xc3\xa9\xe2\x9c\x93",
       RegistryValue::string("\xc3\x9c\x6e\xc3\xaf\x63\xc3\xb6\x64\xc3\xa9 \xf0\x9f\x8e\xa4")},
      {"lines", RegistryValue::string("one\r\ntwo\n")},
      {"zero inside", RegistryValue::string(std::string("a\0b", 3))},
      {"empty", RegistryValue::string("")},
      {"expand", RegistryValue::expandString("%HOME%/\xc3\xa9")},
      {"dword", RegistryValue::dword(0x80008000)},
      {"binary", RegistryValue::binary(longBinary)},
      {"no bytes", RegistryValue::binary({})},
      {"multi", RegistryValue::multiString({"a", "", "\xc3\xa9", ""})},
      {"one empty string", RegistryValue::multiString({""})},
      {"no strings", RegistryValue::multiString({})},
  };
  for (const auto& [name, value] : values) hive.setValue("Software\\Test", name, value);
  hive.setValue("", "at root", RegistryValue::dword(1));
  // A key without values is not implied by anything else, so it needs a section of its own. The
  // brackets in its name check that the parser does not end the key at the first one.
  hive.createKey("Software\\Empty key [x]");

  std::string text = hive.format();
  RegistryHive back(Hive::Machine);
  std::string detail;
  ASSERT_FALSE(RegistryHive::parse(text, "t", Hive::Machine, back, &detail)) << detail << "\n" << text;
  for (const auto& [name, value] : values) {
    const RegistryValue* found = back.findValue("Software\\Test", name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, value) << name;
  }
  EXPECT_TRUE(back.hasKey("Software\\Empty key [x]"));
  // Formatting the parsed copy must give the same text byte for byte, so loading and saving a hive
  // without changes leaves its text as it was.
  EXPECT_EQ(back.format(), text);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Test]\n"), std::string::npos);
  // This string contains line breaks, which a quoted value on one line cannot hold, so it is
  // written as the bytes of a REG_SZ.
  EXPECT_NE(text.find("\"lines\"=hex(1):"), std::string::npos);
  // Walks the text line by line, leaving the newline out of the 80 characters. It relies on the
  // text ending in a newline, which brings start to the end of the text and stops the loop.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    EXPECT_LE(end - start, 80u) << "hex lists are wrapped";
    start = end + 1;
  }
}

TEST(RegistryText, NamesTheFormatCannotCarryAreRefused) {
  RegistryHive hive(Hive::User);
  // Here false means refused, as these calls return whether the name was accepted.
  EXPECT_FALSE(hive.setValue("K", "line\nbreak", RegistryValue::dword(1)));
  EXPECT_FALSE(hive.setValue("A\\\\B", "x", RegistryValue::dword(1)));
  // Creating a key does not allow the trailing backslash that a lookup through the registry
  // ignores.
  EXPECT_FALSE(hive.createKey("K\\"));
  EXPECT_FALSE(hive.createKey("K\\Line\nBreak"));
  // K was a valid key in the first call and only the value name was bad. The hive must still be
  // empty, so the name is checked before the key is created.
  EXPECT_TRUE(hive.subkeys("").empty());
  EXPECT_FALSE(hive.setValue("K", "tab\tis\x1b control", RegistryValue::dword(1)));
  RegistryHive back(Hive::User);
  // After nothing but refused calls, the hive still formats to text that parses.
  EXPECT_FALSE(RegistryHive::parse(hive.format(), "t", Hive::User, back));
}

namespace {

// "a\a\...\a" of `depth` components.
std::string chain(size_t depth, const std::string& component = "a") {
  // Starts with one component and adds depth - 1 more, so the length is depth times the
  // component's length plus depth - 1 backslashes.
  std::string path = component;
  for (size_t i = 1; i < depth; ++i) path += "\\" + component;
  return path;
}

}  // namespace

TEST(RegistryText, KeysBeyondTheDepthAndLengthCapsAreRefused) {
  struct CapCase {
    const char* what;
    std::string key;
    const char* problem;  // nullptr: accepted
  };
  // 512 levels of one letter take just 1023 bytes, so depth alone decides there. 20000 levels
  // break both caps, and the length is the one reported. For the exact limit, 128 * 255 + 127
  // backslashes is 32767. The last case is 127 * 255 + 126 = 32511, plus 255 and 2, which is 32768
  // in only 129 levels.
  const std::vector<CapCase> cases = {
      {"512 levels", chain(512), nullptr},
      {"513 levels", chain(513), "deeper than 512 levels"},
      {"20000 levels", chain(20000), "longer than 32767 bytes"},
      {"a path of 32767 bytes", chain(128, std::string(255, 'k')), nullptr},
      {"a path of 32768 bytes", chain(127, std::string(255, 'k')) + "\\" + std::string(254, 'k') + "\\k",
       "longer than 32767 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + c.key + "]\n\"v\"=dword:1\n";
    RegistryHive hive(Hive::User);
    std::string detail;
    std::error_code ec = RegistryHive::parse(text, "t.reg", Hive::User, hive, &detail);
    RegistryHive direct(Hive::User);
    if (!c.problem) {
      EXPECT_FALSE(ec) << detail;
      EXPECT_NE(hive.findValue(c.key, "v"), nullptr);
      EXPECT_TRUE(direct.createKey(c.key));
      continue;
    }
    EXPECT_EQ(ec, RegistryError::ParseError);
    EXPECT_EQ(detail.rfind("t.reg:3: invalid key name [", 0), 0u) << detail;
    EXPECT_NE(detail.find(c.problem), std::string::npos) << detail;
    // Keys here can be over 32000 bytes long, so the message may quote no more than a piece of
    // them.
    EXPECT_LT(detail.size(), 200u) << "the message quotes the whole key";
    // The caps hold for direct calls too. Otherwise a hive could be filled with keys that its own
    // text form would not read back.
    EXPECT_FALSE(direct.createKey(c.key));
    EXPECT_FALSE(direct.setValue(c.key, "v", RegistryValue::dword(1)));
  }
}

TEST(RegistryText, DeepKeysFormatToTextOfTheirOwnSize) {
  // Keys that only lead to deeper ones are implied by those: a file of deep keys formats
  // to about its own size, not to one section per level.
  std::string text = "REGEDIT4\n";
  // 511 levels plus the leaf reach the cap of 512 exactly. Each line takes about 1050 bytes, some
  // 52 KB in all, whereas a section for every level of the shared chain would add about 261 KB.
  for (int i = 0; i < 50; ++i) text += "\n[HKEY_CURRENT_USER\\" + chain(511) + "\\leaf" + std::to_string(i) + "]\n";
  RegistryHive hive(Hive::User);
  std::string detail;
  ASSERT_FALSE(RegistryHive::parse(text, "t", Hive::User, hive, &detail)) << detail;
  const std::string formatted = hive.format();
  // The 64 bytes leave room for small differences in layout, but not for even one extra section
  // near the bottom of the chain.
  EXPECT_LE(formatted.size(), text.size() + 64);
  RegistryHive back(Hive::User);
  ASSERT_FALSE(RegistryHive::parse(formatted, "t", Hive::User, back, &detail)) << detail;
  EXPECT_EQ(back.subkeys(chain(511)).size(), 50u);
  // A level in the middle has no section of its own in the text, yet it must exist after parsing
  // because deeper keys pass through it.
  EXPECT_TRUE(back.hasKey(chain(300)));
  EXPECT_EQ(back.format(), formatted);
}
