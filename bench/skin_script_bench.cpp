// Parsing a skin script: identity, then object statements spread over objects of two
// object families. 10,000 statements over 200 objects is a large skin's script; 1,000,000
// over 500,000 objects shows that finding an object does not grow with their number.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "skin/core/ScriptFamilies.h"
#include "skin/core/ScriptValues.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinScript.h"

namespace {

struct FontRecord {
  vxt::skin::COLORREF color = 0;
  double size = 0;
};

struct SliderRecord {
  std::string type;
  double steps = 0;
};

// Commands are compared in upper case without blanks, so the script's "Font Size" matches only
// because the parser hands it over as FONTSIZE. False tells the caller that the command is not one
// of this family's.
bool ParseFont(vxt::skin::CPXSkinScript&, vxt::skin::CPXSkinLog&, const std::string& command,
               const std::string& argument, void*& settings) {
  FontRecord& font = vxt::skin::SettingsRecord<FontRecord>(settings);
  if (command == "FONTCOLOR")
    font.color = vxt::skin::ParseColor(argument);
  else if (command == "FONTSIZE")
    font.size = vxt::skin::GetFieldNumber(argument, ',', 0);
  else
    return false;
  return true;
}

bool ParseSlider(vxt::skin::CPXSkinScript&, vxt::skin::CPXSkinLog&, const std::string& command,
                 const std::string& argument, void*& settings) {
  SliderRecord& slider = vxt::skin::SettingsRecord<SliderRecord>(settings);
  if (command == "SLIDERTYPE")
    slider.type = argument;
  else if (command == "SLIDERSTEPS")
    slider.steps = vxt::skin::GetFieldNumber(argument, ',', 1);
  else
    return false;
  return true;
}

// The four identity statements count towards `statements`, which is why the loop starts at 4.
std::string ScriptText(int statements, int objects) {
  std::string text =
      "ScriptVersion = 1.0;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF00FF;\n"
      "SkinName = Velmora Stage; # the default skin\n";
  for (int i = 4; i < statements; ++i) {
    // Statements go round the objects instead of finishing one object at a time. With 200 objects,
    // i = 204 writes Font4.FontColor, 205 Slider5.SliderType and 206 the size of Font6.
    const int object = i % objects;
    if (object % 2 == 0) {
      text += "Font" + std::to_string(object) + (i % 4 == 0 ? ".FontColor = 0x35D0FF;\n" : ".Font Size = 12, 8;\n");
    } else {
      text += "Slider" + std::to_string(object) +
              (i % 4 == 1 ? ".SliderType = HORIZONTAL;\n" : ".SliderSteps = 0, 24, 1;# -12 to 12\n");
    }
  }
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vxt-skin-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  // mkdtemp wrote the real name into pattern itself, so the folder is taken from it only now.
  const std::filesystem::path folder = pattern;
  const int statements = static_cast<int>(state.range(0));
  // The stream is a temporary, so the file is flushed and closed before the first Parse.
  std::ofstream(folder / "vxt_script.txt") << ScriptText(statements, static_cast<int>(state.range(1)));

  vxt::skin::SkinLogReference log;
  vxt::skin::CPXSkinScript script(folder.string() + "/");
  vxt::skin::RegisterBuiltInFamilies(script);
  // The record type given to the release function must be the one the parser uses, since settings
  // itself is only a void pointer.
  script.RegisterObjectFamily("SLIDER", ParseSlider, vxt::skin::ReleasePlainSettings<SliderRecord>);
  script.RegisterObjectFamily("FONT", ParseFont, vxt::skin::ReleasePlainSettings<FontRecord>);
  for (auto _ : state) {
    benchmark::DoNotOptimize(script.Parse("vxt_script.txt"));
  }
  // Any log entry fails the run, so that a script parsed with complaints does not pass for a valid
  // measurement.
  if (!log->Entries().empty()) state.SkipWithError(log->Entries().front().message.c_str());
  // The count is per iteration: 10,000 statements at 2 ms an iteration read as 5,000,000
  // statements/s.
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ParseScript)->Args({10000, 200})->Args({1000000, 500000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
