#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/core/ScriptObjectIndex.h"

namespace vxt::test {
namespace {

// Enough names to make the table grow many times and to share probe runs: each is found
// at its own position, and names never added are not found.
TEST(ScriptObjectIndexTest, FindsEveryNameAddedAndNoOther) {
  std::vector<std::string> names;
  skin::ScriptObjectIndex index([&](std::size_t position) -> std::string_view { return names[position]; });
  EXPECT_EQ(index.Find("TITLE"), std::nullopt);
  for (int i = 0; i < 5000; ++i) {
    names.push_back("OBJECT" + std::to_string(i));
    index.Add(names.size() - 1);
  }
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.Find(names[i]), i) << names[i];
  for (const char* missing : {"", "OBJECT", "OBJECT5000", "object1", "OBJECT01"}) {
    EXPECT_EQ(index.Find(missing), std::nullopt) << missing;
  }
}

}  // namespace
}  // namespace vxt::test
