// The chain to the package's own import and export programs and back: each starts with what the
// main menu left open, and the main menu continues afterwards with its database and primary index.
#include <gtest/gtest.h>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

struct RoundTrip {
  const char* what;
  const char* keys;
  const char* program_title;
  // The import program empties the index table, the export program keeps it; either way the
  // primary index chosen before comes back, from the table or from the description file.
  const char* primary;
};

TEST(RealPrograms, EscInTheirMenusComesBackToTheMenuWithTheDatabase) {
  const RoundTrip trips[] = {
      {"import", "XPCI{Esc}Q", "D a t a   I m p o r t   M e n u", "Primary index : JOINED  JOINED"},
      {"export", "XPCE{Esc}Q", "D a t a   E x p o r t   M e n u", "Primary index : JOINED  JOINED"},
  };
  for (const RoundTrip& trip : trips) {
    SCOPED_TRACE(trip.what);
    MenuRig rig(trip.keys, {"CUSTOMER", 0, true});
    const size_t handed_before = rig.pc().arena().blocks_owned_by(rig.kernel_psp()).size();
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    const int shown = rig.find_wait(trip.program_title);
    ASSERT_GE(shown, 0);
    const int back = rig.find_wait(" M a i n   M e n u", static_cast<size_t>(shown));
    ASSERT_GE(back, 0);
    EXPECT_EQ(rig.row(static_cast<size_t>(back), 18).substr(0, 44), "Database      : CUSTOMER (C:\\KORVAN\\SAMPLE\\)");
    EXPECT_EQ(rig.row(static_cast<size_t>(back), 20).substr(0, std::string(trip.primary).size()), trip.primary);
    EXPECT_EQ(rig.pc().arena().blocks_owned_by(rig.kernel_psp()).size(), handed_before);
  }
}

}  // namespace
}  // namespace kv::test
