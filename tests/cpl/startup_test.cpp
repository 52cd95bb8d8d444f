// What the start-up tells the user when it cannot go on, the about page's lines and the
// start of the web updater from the registry values.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "api_e2e/support/MutexHolder.h"
#include "cpl/AboutPage.h"
#include "cpl/ControlPanelApp.h"
#include "cpl/PanelConstants.h"
#include "cpl/WebUpdater.h"
#include "cpl/objects/ControlIds.h"
#include "cpl/strlib/PxStrLib.h"
#include "cpl/support/PanelFixture.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Adds two shorthands to the panel fixture: storing a text under a key of the user hive, and
// reading back what a static control of the skin shows.
class StartupTest : public PanelFixture {
 protected:
  // A falsy result of setValue means success. A failed ASSERT here leaves this helper alone, not
  // the test that called it.
  void setText(const char* key, const std::string& name, const std::string& text) {
    platform::Registry r = registry();
    ASSERT_FALSE(r.setValue(key, name, platform::RegistryValue::string(text), platform::Hive::User));
  }
  // The id has to belong to a CPXStatic of the loaded skin, because control() dereferences the
  // result of its cast.
  std::string Text(int32_t id) { return control<skin::CPXStatic>(id).Text(); }
};

TEST_F(StartupTest, ADisplayBelowSixteenBitsIsRefused) {
  // The recorder has to exist before the check: its timer answers the box while the call below is
  // still waiting for it.
  MessageBoxRecorder boxes;
  // 16 is the lowest depth accepted, so 16 and 24 pass without a box and 15 is the first value to
  // raise one.
  EXPECT_TRUE(cpl::CheckDisplayDepth(16));
  EXPECT_TRUE(cpl::CheckDisplayDepth(24));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(cpl::CheckDisplayDepth(15));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, cpl::kPanelTitle);
  EXPECT_EQ(boxes.boxes()[0].text, "Please switch your color settings on your video card to 16 bits or higher.");
  EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::NoIcon);
}

TEST_F(StartupTest, MissingMessageFilesAreReported) {
  MessageBoxRecorder boxes;
  // Succeeds with the catalogue folder that the fixture's SetUp stored, so the failures below come
  // from the changed value.
  EXPECT_TRUE(cpl::InitStringLibrary());
  // Two ways to have no catalogues: no folder named, and an existing folder without them. Each
  // gives one box, hence the count of two.
  for (const std::string& folder : {std::string(), root().string()}) {
    setProductText("msgPath", folder);
    EXPECT_FALSE(cpl::InitStringLibrary()) << folder;
  }
  ASSERT_EQ(boxes.boxes().size(), 2u);
  for (const auto& box : boxes.boxes()) {
    EXPECT_EQ(box.caption, cpl::kPanelTitle);
    EXPECT_EQ(box.text, "CPL: Error loading MSG files.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
  }
}

TEST_F(StartupTest, WithoutACurrentSkinTheProgramEndsSilently) {
  // A message box would keep the program waiting for an answer: it must end by itself.
  setProductText("curSkinPath", "");
  // Run as a separate process, since its exit code is what counts. A program still waiting when
  // the minute is up would not deliver the expected 1.
  const ProgramOutput run = runProgram({VXT_VXTCPL}, std::chrono::seconds(60));
  EXPECT_EQ(run.exitCode, 1);
  VXTHWND window = 0;
  EXPECT_NE(VXTWIN_Find(cpl::kPanelTitle, &window), VXT_OK);
}

TEST_F(StartupTest, AFailedRegistrationWithTheDeviceApiIsShownAndEndsTheRun) {
  // Another process holds the shared state past the device API's wait.
  MutexHolder holder;
  MessageBoxRecorder boxes;
  // The registration fails inside this call. The box is shown and answered there too, so it is
  // already recorded when StartPanel returns.
  cpl::CMainDlg& dlg = StartPanel();
  holder.kill();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, cpl::kPanelTitle);
  EXPECT_EQ(boxes.boxes()[0].text, "Fail on: VXT_Open(), error code = 0xC0000001");
  EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dlg.result(), -1);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(StartupTest, TheAboutPageShowsTheVersionsAndThePackage) {
  // The installation's library folder with the console's driver module and the library.
  const fs::path system = root() / "system";
  // The links give the built driver module and library the names and places of an installed
  // system, without copying them.
  fs::create_directories(system / "velmora");
  fs::create_symlink(VXT_DRIVER_MODULE, system / "velmora" / "vxtusbaudio.so");
  fs::create_symlink(VXT_API_LIBRARY, system / "libvxtapi.so.1");
  ::setenv("VXT_SYSTEM_DIR", system.c_str(), 1);
  setProductText("Package", "Voxtrel Karaoke Suite");
  setProductText("cplFullPath", VXT_VXTCPL);
  // The folder variable is set around this call alone, so the texts checked below must have been
  // gathered while the panel started.
  StartPanel();
  ::unsetenv("VXT_SYSTEM_DIR");
  const std::string version = VXT_PROJECT_VERSION;
  EXPECT_EQ(Text(cpl::kProductText), "Velmora Voxtrel");
  EXPECT_FALSE(Text(cpl::kDeviceText).empty());
  EXPECT_EQ(Text(cpl::kDriverVersionText), std::string(PxGetMLString(1120)) + " : " + version);
  EXPECT_EQ(Text(cpl::kPanelVersionText), std::string(PxGetMLString(1123)) + " : " + version);
  EXPECT_EQ(Text(cpl::kApiVersionText), std::string(PxGetMLString(1122)) + " : " + version);
  EXPECT_EQ(Text(cpl::kPackageText), std::string(PxGetMLString(1124)) + " : Voxtrel Karaoke Suite");
}

TEST_F(StartupTest, VersionsPrintByteByByteAndAFileWithoutOneShowsZero) {
  // The highest byte comes first and each is printed in decimal: 05 01 0A 02 gives 5.1.10.2. In
  // the next case FF gives 255, so the top byte is not taken as signed.
  EXPECT_EQ(cpl::VersionLine("Driver", 0x05010A02), "Driver : 5.1.10.2");
  EXPECT_EQ(cpl::VersionLine("Driver", 0xFF000080), "Driver : 255.0.0.128");
  // A program without a version, a missing file and an empty name give the same 0, so a caller
  // need not tell them apart.
  EXPECT_EQ(cpl::PanelVersionOf(VXT_ARGV_RECORDER), 0u);
  EXPECT_EQ(cpl::PanelVersionOf((root() / "missing").string()), 0u);
  EXPECT_EQ(cpl::PanelVersionOf(""), 0u);
  EXPECT_EQ(cpl::TextLine("Package", ""), "Package : ");
}

TEST_F(StartupTest, TheWebUpdaterGetsTheStoredServerAndPathAsTwoArguments) {
  const fs::path folder = root() / "updater dir";
  fs::create_directories(folder);
  fs::create_symlink(VXT_ARGV_RECORDER, folder / "pxWebUpdater");
  // The recorder writes its arguments to the file its first argument names.
  const std::string server = (root() / "server \"quoted\" name").string();
  // Quotes, blanks and a semicolon would be split or acted on by a shell; the test passes if the
  // text stays one argument.
  const std::string path = "/pub/\"two words\" ; rm -rf x";
  setText("Software\\Dravenna\\WebUpdater", "msgPath", folder.string());
  setText("Software\\Dravenna\\WebUpdater\\Voxtrel", "ftpserver", server);
  setText("Software\\Dravenna\\WebUpdater\\Voxtrel", "ftppath", path);
  EXPECT_EQ(cpl::WebUpdaterArguments(), (std::vector<std::string>{(folder / "pxWebUpdater").string(), server, path}));

  cpl::StartWebUpdater();
  // The recorder ends each argument with a zero byte, the program's own name included, so the
  // borders between arguments can be checked as well.
  const std::string expected = (folder / "pxWebUpdater").string() + '\0' + server + '\0' + path + '\0';
  std::string recorded;
  // The recorder's files fill while it runs.
  EXPECT_TRUE(WaitFor([&] {
    std::ifstream in(server, std::ios::binary);
    recorded.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Compares the whole content, as a file that merely exists may still be half written. The last
    // reading stays in `recorded` for the message of the check below.
    return recorded == expected;
  }));
  EXPECT_EQ(recorded, expected);

  // Without the tool nothing happens, and nothing is said.
  setText("Software\\Dravenna\\WebUpdater", "msgPath", (root() / "nowhere").string());
  MessageBoxRecorder boxes;
  cpl::StartWebUpdater();
  // 100 ms is five periods of the recorder's 20 ms timer, enough for a box to be noticed.
  Pump(milliseconds(100));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace vxt::test
