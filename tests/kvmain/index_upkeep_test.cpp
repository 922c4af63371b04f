// The indexes of the main menu: the walk of an opened index against its database with the rebuild
// offer, Rebuild every index, Drop an index, and the primary index kept in the description file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/kvmain/record_files.h"

namespace kv::test {
namespace {

// OTHER.NDX holds keys of NAME (which CUSTOMER has too) for two records of another database: the
// walk on opening catches it; N leaves it out, Y rebuilds it from CUSTOMER's records.
TEST(IndexUpkeep, AnIndexOfAnotherDatabaseIsCaughtWhenOpened) {
  struct Answer {
    const char* keys;
    int16_t index_count;
    size_t keys_in_file;
  };
  for (const Answer& a : {Answer{"XO3{Enter}{Enter}N{Enter}EQ", 2, 2}, Answer{"XO3{Enter}{Enter}YEQ", 3, 12}}) {
    SCOPED_TRACE(a.keys);
    MenuRig rig(a.keys, {"CUSTOMER", 0});
    rig.make_index_file("OTHER", "NAME", 20, {{"Jones", 1}, {"Smith", 2}});
    rig.run();
    ASSERT_TRUE(rig.ended_at_dos);
    EXPECT_GE(rig.find_wait("OTHER.NDX is out of step with CUSTOMER: the key of record 1 is not the record's"), 0);
    EXPECT_GE(rig.find_wait("Rebuild OTHER.NDX from its key expression  [Y/N]"), 0);
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].index_count, a.index_count);
    const std::string names = file_text(rig.sample() / "CUSTOMER.DRF").substr(32, 8);
    EXPECT_EQ(names, a.index_count == 3 ? "OTHER   " : "        ");
    if (!have_xbase()) continue;
    const RunResult walk = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(rig.sample() / "OTHER.NDX"));
    EXPECT_EQ(static_cast<size_t>(std::count(walk.output.begin(), walk.output.end(), '\n')), a.keys_in_file + 1);
  }
  // Listed in the description: caught at every start, also after the export program.
  MenuRig stray("{Enter}N{Enter}E{Enter}N{Enter}Q", {"CUSTOMER", 0});
  stray.make_index_file("STRAY", "NAME", 20, {{"Abbott, Grace", 2}});
  std::string drf = file_text(stray.sample() / "CUSTOMER.DRF");
  drf.replace(32, 8, "STRAY   ");
  std::ofstream(stray.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
  stray.run();
  ASSERT_TRUE(stray.ended_at_dos);
  EXPECT_GE(stray.find_wait("STRAY.NDX is out of step with CUSTOMER: 1 keys for 12 records"), 0);
  EXPECT_GE(stray.find_wait("STRAY.NDX was left closed: it is out of step with CUSTOMER"), 0);
  ASSERT_EQ(stray.exports.size(), 1u);
  EXPECT_EQ(stray.exports[0].index_names, (std::vector<std::string>{"CUSTNAME", "JOINED"}));

  // Selected while PARTS is current: the messages name the database being opened.
  MenuRig selected("S{Enter}{Enter}N{Enter}E{Enter}N{Enter}Q", {"PARTS", 0});
  selected.make_index_file("STRAY", "NAME", 20, {{"Abbott, Grace", 2}});
  std::ofstream(selected.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
  selected.run();
  ASSERT_TRUE(selected.ended_at_dos);
  EXPECT_GE(selected.find_wait("STRAY.NDX is out of step with CUSTOMER: 1 keys for 12 records"), 0);
  EXPECT_EQ(selected.find_wait("out of step with PARTS"), -1);
  ASSERT_EQ(selected.exports.size(), 1u);
  EXPECT_EQ(selected.exports[0].database_name, "CUSTOMER");
}

TEST(IndexUpkeep, RebuildEveryIndexAndDropOne) {
  MenuRig rig("XRXDAYXDANEQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("2 indexes of CUSTOMER rebuilt with 12 keys each"), 0);
  EXPECT_GE(rig.find_wait("Delete CUSTNAME.NDX from the disk too  [Y/N]"), 0);
  EXPECT_GE(rig.find_wait("JOINED is no longer an index of CUSTOMER"), 0);
  EXPECT_FALSE(std::filesystem::exists(rig.sample() / "CUSTNAME.NDX"));
  EXPECT_TRUE(std::filesystem::exists(rig.sample() / "JOINED.NDX")) << "dropped from the list only";
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF").substr(16, 16), std::string(16, ' '));
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_count, 0);
  EXPECT_EQ(rig.exports[0].index_number, 0);
}

// Offset 56 of the description file: -1 record numbers, f the index of name field f, 0 nothing
// remembered (the first index).
TEST(IndexUpkeep, ThePrimaryIndexIsRememberedInTheDescriptionFile) {
  struct Case {
    const char* keys;
    int16_t stored_before;
    int16_t primary;  // what the export program finds
    int16_t stored_after;
  };
  const Case cases[] = {
      {"EQ", 0, 1, 0},    {"EQ", 2, 2, 2},     {"EQ", -1, 0, -1}, {"EQ", 7, 1, 7},  // no such field: the first index
      {"XPCEQ", 0, 2, 2}, {"XPAEQ", 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " with " + std::to_string(c.stored_before));
    MenuRig rig(c.keys, {"CUSTOMER", 0});
    std::string drf = file_text(rig.sample() / "CUSTOMER.DRF");
    drf[56] = static_cast<char>(c.stored_before & 0xff);
    drf[57] = static_cast<char>((c.stored_before >> 8) & 0xff);
    std::ofstream(rig.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
    rig.run();
    ASSERT_TRUE(rig.ended_at_dos);
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].index_number, c.primary);
    const std::string after = file_text(rig.sample() / "CUSTOMER.DRF");
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint8_t>(after[56]) | static_cast<uint8_t>(after[57]) << 8),
              c.stored_after);
  }
}

}  // namespace
}  // namespace kv::test
