// The import started from the package's own main menu: the sample delimited file becomes a new
// database, and the main menu carries on with it as the current database.
#include <gtest/gtest.h>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

TEST(ImportFromTheMainMenu, TheNewDatabaseIsTheMainMenusCurrentDatabase) {
  // Main menu I, import menu C, the sample folder's file list, options, editor and name as they
  // come, the end screen; then the main menu quits.
  MenuRig rig("IC{F10}{Enter}{F10}{F10}{Enter}{Enter}Q", {"CUSTOMER", 0, true});
  rig.run();
  EXPECT_TRUE(rig.ended_at_dos);
  const int done = rig.find_wait("T r a n s f e r   C o m p l e t e");
  ASSERT_GE(done, 0);
  const int back = rig.find_wait(" M a i n   M e n u", static_cast<size_t>(done));
  ASSERT_GE(back, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(back), 18).substr(0, 42), "Database      : ORDERS (C:\\KORVAN\\SAMPLE\\)");
  EXPECT_TRUE(std::filesystem::exists(rig.sample() / "ORDERS.DBF"));
}

}  // namespace
}  // namespace kv::test
