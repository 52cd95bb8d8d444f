/*
 * Shows that scripts are shared by folder and counted by reference, using a settings type that
 * counts its living instances. Each acquire needs its own release, and only the last one destroys
 * the script with the settings its parse function made.
 */
#include "skin/core/ScriptRegistry.h"

#include <gtest/gtest.h>

#include "skin/core/ScriptFamilies.h"
#include "skin/core/SkinScript.h"

namespace vxt {
namespace {

struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() { --live; }
};

bool ParseCounted(CPXSkinScript&, CPXSkinLog&, const std::string&, const std::string&, void*& settings) {
  SettingsRecord<Counted>(settings);
  return true;
}

TEST(ScriptRegistry, OneScriptPerFolderUntilTheLastRelease) {
  CPXSkinScript* first = AcquireScript("/skins/snow/");
  CPXSkinScript* again = AcquireScript("/skins/snow/");
  CPXSkinScript* other = AcquireScript("/skins/Snow/");  // folders compare exactly
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->Folder(), "/skins/snow/");

  // Parse and release functions must agree on the type, since the settings travel between them as
  // a void pointer.
  first->RegisterObjectFamily("FONT", ParseCounted, ReleasePlainSettings<Counted>);
  ASSERT_EQ(first->Dispatch("TITLE", "FONTCOLOR", "0"), PX_OK);
  ASSERT_EQ(Counted::live, 1);

  ReleaseScript(again);
  EXPECT_EQ(Counted::live, 1);  // still referenced
  // This adds a second reference again, which is why two releases follow: 2, 1, 0.
  EXPECT_EQ(AcquireScript("/skins/snow/"), first);
  ReleaseScript(first);
  ReleaseScript(first);
  EXPECT_EQ(Counted::live, 0);  // destroyed with its objects' settings

  CPXSkinScript* fresh = AcquireScript("/skins/snow/");
  EXPECT_EQ(fresh->FindObjectSettings("TITLE"), nullptr);
  ReleaseScript(fresh);
  ReleaseScript(other);
  ReleaseScript(nullptr);
}

}  // namespace
}  // namespace vxt
