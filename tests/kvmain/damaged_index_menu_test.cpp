// The main menu on an index whose interior entries all lead to the same leaf (the fixture in
// tests/fixtures/damaged): Browse and Find in index order end with the engine's "Corrupt" instead of
// showing the twelve records again and again, and the menu goes on.
#include <gtest/gtest.h>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

struct Case {
  const char* what;
  const char* keys;  // after the index is opened as the primary index
};

TEST(DamagedIndexInTheMenu, BrowseAndFindEndAsCorrupt) {
  const Case cases[] = {
      {"browse", "B{PgDn}{PgDn}{PgDn}{Esc}Q"},
      {"find", "FNAME = \"NAME12\"{F10}{Enter}{Esc}Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig(std::string("XO4{Enter}") + c.keys, {"REPEAT", 0});
    for (const char* name : {"REPEAT.DBF", "REPEAT.NDX"}) {
      std::filesystem::copy_file(std::filesystem::path(KV_FIXTURES_DIR) / "damaged" / name, rig.sample() / name);
    }
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    EXPECT_GE(rig.find_wait("Cannot read index REPEAT: Index File: Corrupt"), 0);
  }
}

}  // namespace
}  // namespace kv::test
