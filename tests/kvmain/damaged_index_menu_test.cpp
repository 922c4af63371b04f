// The main menu on an index whose interior entries all lead to the same leaf (the fixture in
// tests/fixtures/damaged): opening it walks it against the database, which ends with the engine's
// "Corrupt" instead of going round the twelve records again and again; the user may have it
// rebuilt from its key expression, or leave it closed, and the menu goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

struct Case {
  const char* what;
  const char* keys;
  int16_t index_count;  // what the export program finds
};

TEST(DamagedIndexInTheMenu, OpeningItEndsAsCorruptAndOffersTheRebuild) {
  const Case cases[] = {
      {"left closed", "XO4{Enter}{Enter}N{Enter}EQ", 0},
      {"rebuilt", "XO4{Enter}{Enter}YEQ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig(c.keys, {"REPEAT", 0});
    for (const char* name : {"REPEAT.DBF", "REPEAT.NDX"}) {
      std::filesystem::copy_file(std::filesystem::path(KV_FIXTURES_DIR) / "damaged" / name, rig.sample() / name);
    }
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    EXPECT_GE(rig.find_wait("Cannot read REPEAT.NDX: Index File: Corrupt"), 0);
    EXPECT_GE(rig.find_wait("Rebuild REPEAT.NDX from its key expression  [Y/N]"), 0);
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].index_count, c.index_count);
    if (c.index_count == 0) continue;
    std::vector<uint16_t> walk = rig.exports[0].primary_walk;
    ASSERT_EQ(walk.size(), static_cast<size_t>(rig.exports[0].record_count));
    std::sort(walk.begin(), walk.end());
    EXPECT_EQ(std::adjacent_find(walk.begin(), walk.end()), walk.end()) << "one entry per record";
  }
}

}  // namespace
}  // namespace kv::test
