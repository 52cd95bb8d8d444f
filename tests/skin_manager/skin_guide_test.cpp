// Every script example of the skin authors' guide, as the script of a copy of the default
// skin, loads under the control panel's registrations with an empty parser log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cpl/objects/SkinObjectRegistration.h"
#include "cpl/objects/SkinObjectTable.h"
#include "skin/manager/SkinManager.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"
#include "skin_manager/support/TestSkin.h"

namespace vxt::test {
namespace {

// Returns the text between each skin-script fence and its closing fence, in guide order and
// without the fences. Blocks in other languages are passed over. A guide that cannot be read gives
// an empty list, which the test below turns into a failure.
std::vector<std::string> ScriptExamples(const std::string& guidePath) {
  std::ifstream file(guidePath);
  std::stringstream text;
  text << file.rdbuf();
  const std::string guide = text.str();
  const std::string open = "```skin-script\n";
  std::vector<std::string> examples;
  for (std::size_t at = guide.find(open); at != std::string::npos; at = guide.find(open, at)) {
    at += open.size();
    const std::size_t close = guide.find("```", at);
    examples.push_back(guide.substr(at, close - at));
    // If the last block is never closed, it runs to the end of the guide, and searching from npos
    // then ends the loop.
    at = close;
  }
  return examples;
}

TEST(SkinGuideTest, EveryScriptExampleLoadsWithAnEmptyLog) {
  const std::vector<std::string> examples = ScriptExamples(VXT_SKIN_GUIDE);
  ASSERT_FALSE(examples.empty()) << "no skin-script block in " << VXT_SKIN_GUIDE;
  for (const std::string& example : examples) {
    test::TempFolder root;
    const std::string folder = root.Folder() + "skin/";
    std::filesystem::copy(VXT_SKINS_DIR "/stage", folder, std::filesystem::copy_options::recursive);
    // Overwrites the script that came with the copy while its images stay, so an example has to
    // fit the images of the stage skin.
    test::WriteBytes(folder + cpl::kScriptFileName, example);

    test::LogFixture log;
    test::ScriptedDialog dialog({});
    skin::CPXSkinManager* manager = skin::AcquireSkinManager();
    manager->SetScriptFileName(cpl::kScriptFileName);
    manager->SetSkinPaletteFile(cpl::kPaletteFileName);
    manager->SetDefaultPaletteFile(cpl::kPaletteFileName);
    manager->SetParserLogDialog(&dialog);
    cpl::RegisterSkinObjects(*manager);
    manager->SetDefaultSkinFolder(folder);
    EXPECT_TRUE(manager->LoadSkin(folder)) << example;
    // The text after << is evaluated only when the expectation fails, so the first log is not
    // touched while the list is empty.
    EXPECT_TRUE(dialog.ShownLogs().empty()) << example << "\nfirst entry: " << dialog.ShownLogs()[0].lines.at(0);
    // Released within the pass, while the dialog the manager was given is still alive.
    manager->Release();
  }
}

}  // namespace
}  // namespace vxt::test
