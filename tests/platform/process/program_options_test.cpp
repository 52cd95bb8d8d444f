#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/ProgramOptions.h"

namespace {

using vxt::platform::ParsedCommandLine;
using vxt::platform::ProgramOption;

constexpr ProgramOption kOptions[] = {{"root", true}, {"json", false}};

struct Outcome {
  std::optional<ParsedCommandLine> line;
  int status = -1;
};

Outcome parse(std::vector<std::string> words) {
  words.insert(words.begin(), "/usr/bin/vxt-console");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  Outcome outcome;
  outcome.line =
      vxt::platform::parseCommandLine(int(argv.size()), argv.data(), kOptions, "usage\n", "1.2.3.4", &outcome.status);
  return outcome;
}

}  // namespace

TEST(ProgramOptions, OptionsAnywhereNegativeNumbersAreOperands) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    std::optional<std::string> root;
    bool json;
  };
  const Case cases[] = {
      {{"press", "echo-up", "--root", "/r"}, {"press", "echo-up"}, "/r", false},
      {{"--json", "state", "--root=/a", "--root", "/b"}, {"state"}, "/b", true},
      {{"mixer", "balance", "-5"}, {"mixer", "balance", "-5"}, std::nullopt, false},
      {{"--root", "-12", "x"}, {"x"}, "-12", false},
      {{"report", "--", "--json", "-x"}, {"report", "--json", "-x"}, std::nullopt, false},
      {{}, {}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    Outcome o = parse(c.args);
    ASSERT_TRUE(o.line) << testing::PrintToString(c.args);
    EXPECT_EQ(o.line->operands, c.operands) << testing::PrintToString(c.args);
    EXPECT_EQ(o.line->value("root"), c.root) << testing::PrintToString(c.args);
    EXPECT_EQ(o.line->has("json"), c.json) << testing::PrintToString(c.args);
  }
}

TEST(ProgramOptions, HelpVersionAndBadOptionsEndTheProgram) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--help"}, 0}, {{"state", "-h"}, 0},     {{"--version"}, 0}, {{"--bogus"}, 2},
      {{"-x"}, 2},     {{"state", "--root"}, 2}, {{"--json=1"}, 2},  {{"-5x"}, 2},
  };
  for (const auto& [args, status] : cases) {
    Outcome o = parse(args);
    EXPECT_FALSE(o.line) << testing::PrintToString(args);
    EXPECT_EQ(o.status, status) << testing::PrintToString(args);
  }
}

TEST(ProgramOptions, WholeNumbersOnlyWithinTheRange) {
  const std::pair<const char*, std::optional<long>> cases[] = {
      {"0", 0},
      {"-12", -12},
      {"12", 12},
      {"13", std::nullopt},
      {"-13", std::nullopt},
      {"", std::nullopt},
      {"5x", std::nullopt},
      {" 5", std::nullopt},
      {"+5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(vxt::platform::parseWholeNumber(text, -12, 12), expected) << text;
}
