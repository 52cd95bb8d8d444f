/*
 * Checks that scripts are shared by folder and counted by reference, and that the last release
 * also frees the settings of their objects. A small record type that counts its live instances
 * makes that release visible.
 */
#include "skin/core/ScriptRegistry.h"

#include <gtest/gtest.h>

#include "skin/core/ScriptFamilies.h"
#include "skin/core/SkinScript.h"

namespace vxt::test {
namespace {

struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() { --live; }
};

// Accepts any command, so one dispatch is enough to create a record.
bool ParseCounted(skin::CPXSkinScript&, skin::CPXSkinLog&, const std::string&, const std::string&, void*& settings) {
  skin::SettingsRecord<Counted>(settings);
  return true;
}

TEST(ScriptRegistry, OneScriptPerFolderUntilTheLastRelease) {
  skin::CPXSkinScript* first = skin::AcquireScript("/skins/snow/");
  skin::CPXSkinScript* again = skin::AcquireScript("/skins/snow/");
  skin::CPXSkinScript* other = skin::AcquireScript("/skins/Snow/");  // folders compare exactly
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->Folder(), "/skins/snow/");

  // The family must be registered before the dispatch; FONTCOLOR reaches it through its FONT
  // prefix.
  first->RegisterObjectFamily("FONT", ParseCounted, skin::ReleasePlainSettings<Counted>);
  ASSERT_EQ(first->Dispatch("TITLE", "FONTCOLOR", "0"), skin::PX_OK);
  ASSERT_EQ(Counted::live, 1);

  skin::ReleaseScript(again);
  EXPECT_EQ(Counted::live, 1);  // still referenced
  // This takes the count from one back to two, hence the two releases below.
  EXPECT_EQ(skin::AcquireScript("/skins/snow/"), first);
  skin::ReleaseScript(first);
  skin::ReleaseScript(first);
  EXPECT_EQ(Counted::live, 0);  // destroyed with its objects' settings

  skin::CPXSkinScript* fresh = skin::AcquireScript("/skins/snow/");
  EXPECT_EQ(fresh->FindObjectSettings("TITLE"), nullptr);
  skin::ReleaseScript(fresh);
  skin::ReleaseScript(other);
  skin::ReleaseScript(nullptr);
}

}  // namespace
}  // namespace vxt::test
