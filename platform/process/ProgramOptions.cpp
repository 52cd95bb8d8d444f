#include "platform/process/ProgramOptions.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace vxt::platform {

namespace {

// Marks a negative number so that getopt_long takes it for an operand.
constexpr char kNumberMark = '\x01';

bool isNegativeNumber(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && arg.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

std::string unmarked(const char* text) { return text[0] == kNumberMark ? std::string(text + 1) : std::string(text); }

}  // namespace

bool ParsedCommandLine::has(std::string_view name) const {
  for (const auto& option : options)
    if (option.first == name) return true;
  return false;
}

std::optional<std::string> ParsedCommandLine::value(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& option : options)
    if (option.first == name) found = option.second;
  return found;
}

int commandLineError(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n(%s --help shows the usage)\n", program, message.c_str(), program);
  return 2;
}

std::optional<ParsedCommandLine> parseCommandLine(int argc, char** argv, std::span<const ProgramOption> options,
                                                  const char* usage, const char* version, int* status) {
  const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "").filename().string();
  std::vector<std::string> words{program};
  for (int i = 1; i < argc; ++i)
    words.push_back(isNegativeNumber(argv[i]) ? kNumberMark + std::string(argv[i]) : argv[i]);
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);

  std::vector<option> table;
  for (size_t i = 0; i < options.size(); ++i)
    table.push_back({options[i].name, options[i].hasValue ? required_argument : no_argument, nullptr, int(i) + 256});
  table.push_back({"help", no_argument, nullptr, 'h'});
  table.push_back({"version", no_argument, nullptr, 'V'});
  table.push_back({nullptr, 0, nullptr, 0});

  ParsedCommandLine parsed;
  ::optind = 0;  // a full reset of getopt's state
  ::opterr = 0;
  for (;;) {
    const int code = ::getopt_long(int(args.size()) - 1, args.data(), "-:h", table.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      parsed.operands.push_back(unmarked(::optarg));
    } else if (code == 'h') {
      std::fputs(usage, stdout);
      *status = 0;
      return std::nullopt;
    } else if (code == 'V') {
      std::printf("%s %s\n", program.c_str(), version);
      *status = 0;
      return std::nullopt;
    } else if (code >= 256) {
      const ProgramOption& option = options[size_t(code - 256)];
      parsed.options.emplace_back(option.name, option.hasValue ? unmarked(::optarg) : std::string());
    } else {
      const bool shortOption = code == '?' && ::optopt > 0 && ::optopt < 256;
      const std::string word = shortOption ? std::string("-") + char(::optopt) : args[size_t(::optind) - 1];
      *status = commandLineError(program.c_str(), code == ':' ? "missing value of " + word : "unknown option " + word);
      return std::nullopt;
    }
  }
  for (int i = ::optind; i < int(args.size()) - 1; ++i) parsed.operands.push_back(unmarked(args[size_t(i)]));
  return parsed;
}

std::optional<long> parseWholeNumber(std::string_view text, long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace vxt::platform
