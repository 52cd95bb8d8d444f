#include "platform/process/CommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using vxt::platform::splitCommandLine;

namespace {

struct SplitCase {
  const char* what;
  std::string line;
  std::vector<std::string> args;
};

const SplitCase kCases[] = {
    {"plain words", "prog a b", {"prog", "a", "b"}},
    {"runs of blanks and tabs", "  prog \t a\t\tb  \t", {"prog", "a", "b"}},
    {"empty line", "", {}},
    {"blank line", " \t ", {}},
    {"quoted program path with spaces",
     R"("/opt/Velmora Voxtrel/vxtcpl" -hide)",
     {"/opt/Velmora Voxtrel/vxtcpl", "-hide"}},
    {"unquoted program path splits at the space",
     R"(/opt/Velmora Voxtrel/vxtcpl -hide)",
     {"/opt/Velmora", "Voxtrel/vxtcpl", "-hide"}},
    {"program name keeps backslashes before a quote", R"("C:\dir\" arg)", {R"(C:\dir\)", "arg"}},
    {"program name: quotes only toggle", R"(p\"q r"s t)", {R"(p\q rs)", "t"}},
    {"text glued to a quoted program name", R"("prog name"x y)", {"prog namex", "y"}},
    {"quoted argument", R"(prog "a b" c)", {"prog", "a b", "c"}},
    {"quote in the middle of an argument", R"(prog a"b c"d)", {"prog", "ab cd"}},
    {"tab inside quotes is kept", "prog \"a\tb\"", {"prog", "a\tb"}},
    {"backslashes without a quote are literal",
     R"(prog \\server\share a\\b)",
     {"prog", R"(\\server\share)", R"(a\\b)"}},
    {"2n+1 backslashes + quote: n and a literal quote", R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
    {"one backslash + quote: literal quote", R"(prog \"a b\")", {"prog", R"("a)", R"(b")"}},
    {"2n backslashes + quote: n and quoting", R"(prog a\\\\"b c")", {"prog", R"(a\\b c)"}},
    {"quoted folder ending in a backslash", R"(prog "C:\dir\\" x)", {"prog", R"(C:\dir\)", "x"}},
    {"trailing backslash", R"(prog dir\)", {"prog", R"(dir\)"}},
    {"escaped quote at the end of an unterminated quote", R"(prog "dir\")", {"prog", R"(dir")"}},
    {"empty quoted argument", R"(prog "" x "")", {"prog", "", "x", ""}},
    {"doubled quote inside quotes", R"(prog "a""b c")", {"prog", R"(a"b c)"}},
    {"four quotes", R"(prog """")", {"prog", R"(")"}},
    {"unterminated quote runs to the end", R"(prog "a b   c)", {"prog", "a b   c"}},
    {"unterminated quoted program name", R"("prog a b)", {"prog a b"}},
    {"NUL ends the line", std::string("prog a\0b c", 10), {"prog", "a"}},
};

TEST(CommandLine, SplitsWithTheRuntimeRules) {
  for (const SplitCase& c : kCases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.what;
}

struct ProgramCase {
  const char* what;
  std::string line;
  std::set<std::string> programs;  // the names that exist as programs
  std::vector<std::string> args;
};

const ProgramCase kProgramCases[] = {
    {"the longest prefix that names a program",
     "/opt/Velmora Voxtrel/vxtcpl -hide",
     {"/opt/Velmora", "/opt/Velmora Voxtrel/vxtcpl"},
     {"/opt/Velmora Voxtrel/vxtcpl", "-hide"}},
    {"the whole line, trailing blanks dropped", "  /opt/My Prog \t", {"/opt/My Prog"}, {"/opt/My Prog"}},
    {"a prefix ends before a blank only", "/opt/My Prog x", {"/opt/My P", "/opt/My"}, {"/opt/My", "Prog", "x"}},
    {"no prefix names a program: the plain split", "/opt/A B c", {}, {"/opt/A", "B", "c"}},
    {"a quoted name is not searched", R"("/opt/A B" c)", {"/opt/A"}, {"/opt/A B", "c"}},
    {"the search ends at a quote", R"(/opt/A B x"y z")", {"/opt/A B x\"y", "/opt/A B"}, {"/opt/A B", "xy z"}},
    {"the arguments keep the runtime rules",
     R"(/opt/A B a\\"b c" \"d)",
     {"/opt/A B"},
     {"/opt/A B", R"(a\b c)", R"("d)"}},
    {"a NUL ends the line", std::string("/opt/A B\0 c", 11), {"/opt/A B"}, {"/opt/A B"}},
};

TEST(CommandLine, AnUnquotedProgramPathWithBlanksIsTheLongestPrefixThatNamesAProgram) {
  for (const ProgramCase& c : kProgramCases) {
    const auto isProgram = [&](const std::string& name) { return c.programs.count(name) > 0; };
    EXPECT_EQ(splitCommandLine(c.line, isProgram), c.args) << c.what;
  }
}

}  // namespace
