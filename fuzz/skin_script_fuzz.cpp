// Feeds arbitrary bytes to the skin script reader as a script file, with the built-in
// families and two object families registered, and parses each input twice on one
// script as a skin reload does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  std::uint32_t steps = 0;
};

bool ParseFont(vxt::skin::CPXSkinScript&, vxt::skin::CPXSkinLog&, const std::string& command,
               const std::string& argument, void*& settings) {
  // The record is fetched before the command is looked at, so a refused command goes through
  // SettingsRecord too; ParseSlider refuses first.
  FontRecord& font = vxt::skin::SettingsRecord<FontRecord>(settings);
  if (command == "FONTCOLOR") {
    font.color = vxt::skin::ParseColor(argument);
  } else if (command == "FONTSIZE") {
    // The number of commas serves as the field index: "Arial,12" has one comma, so field 1, the
    // last one when counting from 0.
    font.size = vxt::skin::GetFieldNumber(argument, ',', vxt::skin::CountChar(argument, ','));
  } else {
    return false;
  }
  return true;
}

bool ParseSlider(vxt::skin::CPXSkinScript&, vxt::skin::CPXSkinLog&, const std::string& command,
                 const std::string& argument, void*& settings) {
  if (command != "SLIDERTYPE" && command != "SLIDERSTEPS") return false;
  SliderRecord& slider = vxt::skin::SettingsRecord<SliderRecord>(settings);
  // The second argument of ParseDigits follows the input's length and stays between 2 and 36: 3
  // characters give 5, 35 give 2.
  if (command == "SLIDERTYPE")
    slider.type = vxt::skin::GetField(argument, ',', 0);
  else
    slider.steps = vxt::skin::ParseDigits(argument, 2 + argument.size() % 35);
  return true;
}

// Settings travel as void*, so the record type in the release function must be the one the
// family's parse function uses.
void RegisterFamilies(vxt::skin::CPXSkinScript& script) {
  vxt::skin::RegisterBuiltInFamilies(script);
  script.RegisterObjectFamily("SLIDER", ParseSlider, vxt::skin::ReleasePlainSettings<SliderRecord>);
  script.RegisterObjectFamily("FONT", ParseFont, vxt::skin::ReleasePlainSettings<FontRecord>);
}

// Made once per process: mkdtemp replaces the X's in pattern with a unique ending. The slash at
// the end lets callers append a file name directly.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "vxt-skin-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
  }();
  return folder;
}

}  // namespace

// The file is rewritten for each input and closed before parsing, so the script reads all its
// bytes. An empty input still truncates it to nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "vxt_script.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  vxt::skin::SkinLogReference log;
  {
    vxt::skin::CPXSkinScript script(Folder());
    RegisterFamilies(script);
    script.Parse("vxt_script.txt");
    // The second round meets the state left by the first, including families that are already
    // registered.
    RegisterFamilies(script);
    script.Parse("vxt_script.txt");
    script.FindObjectSettings("title");
  }
  // The script is destroyed at the end of the block above, before the log is cleared.
  log->Clear();
  return 0;
}
