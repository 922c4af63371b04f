// The main menu driven end to end on the sample files: select a database, chain to the export and
// import programs and come back, create an index and browse in its order, find records into a
// search list, quit. Screens are checked on golden snapshots under tests/fixtures/screens/kvmain/
// (KV_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/peer_support.h"
#include "tests/kvmain/menu_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// The record numbers in the first column of browse rows 5.. of a snapshot, up to the first blank row.
std::vector<int> browsed_records(const MenuRig& rig, size_t wait) {
  // Rows 5 to 22 are one page of 18 records. The number sits in the first six columns, and stoi
  // skips the blanks before it; the first row that is blank there ends the list, so a short page
  // gives fewer than 18 numbers.
  std::vector<int> records;
  for (int r = 5; r <= 22; ++r) {
    const std::string number = rig.row(wait, r).substr(0, 6);
    if (number.find_first_not_of(' ') == std::string::npos) break;
    records.push_back(std::stoi(number));
  }
  return records;
}

// Taken before and after a run, this count shows whether memory passed between programs was freed
// again.
size_t blocks_of(MenuRig& rig, uint16_t owner) { return rig.pc().arena().blocks_owned_by(owner).size(); }

TEST(MainMenuFlow, SelectDatabaseOpensItWithItsIndexesAndQuitWritesTheSiteFile) {
  MenuRig rig("S{Down}{Up}{Enter}Q");
  // A list left from an earlier search is offered (state -1), not used at once.
  std::ofstream(rig.sample() / "CUSTOMER.SLT", std::ios::binary) << std::string("\2\0\1\0\2\0", 6);
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int picker = rig.find_wait("S e l e c t   D a t a b a s e");
  ASSERT_GE(picker, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(picker)], "kvmain/select_database"));
  // The last snapshot is the menu with CUSTOMER open, waiting for Q. The subtraction cannot wrap,
  // since the picker was already found in a snapshot.
  const size_t menu = rig.snapshots().size() - 1;
  EXPECT_TRUE(matches_golden(rig.snapshots()[menu], "kvmain/menu_customer"));

  const std::string site = file_text(rig.korvan() / "KV.CFG");
  // Bytes 0-1 hold the drive, 2-65 the path padded with blanks (15 characters and 49 blanks make
  // 64), and 66-73 the database name.
  ASSERT_EQ(site.size(), 256u);
  EXPECT_EQ(site.substr(0, 2), "C:");
  EXPECT_EQ(site.substr(2, 64), "\\KORVAN\\SAMPLE\\" + std::string(49, ' '));
  EXPECT_EQ(site.substr(66, 8), "CUSTOMER");
  EXPECT_EQ(rig.shared.export_search_state, -1);
  EXPECT_EQ(client::engine_installed(rig.pc()), 0);
  EXPECT_NE(rig.screen().find("End of Korvane"), std::string::npos);
}

TEST(MainMenuFlow, SelectDatabaseMovesToAnotherDirectoryWithF4) {
  MenuRig rig("S{F4}{Enter}\\KORVAN\\SAMPLE{F10}{Enter}Q");
  // Starts in a folder without databases, so that the picker comes up empty and F4 has to lead to
  // the sample folder. It has to be set before run().
  rig.shared.data_path = "\\KORVAN\\";
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int empty = rig.find_wait("No Database files!");
  ASSERT_GE(empty, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(empty), 3).substr(0, 24), "Drive/Path : C:\\KORVAN\\ ");
  EXPECT_GE(rig.find_wait("Database      : CUSTOMER (C:\\KORVAN\\SAMPLE\\)"), 0);
  // The path was typed without its last backslash; the menu stores it with one, which makes the 15
  // characters compared here.
  EXPECT_EQ(file_text(rig.korvan() / "KV.CFG").substr(2, 15), "\\KORVAN\\SAMPLE\\");
}

TEST(MainMenuFlow, ExportReceivesTheOpenDatabaseAndTheMenuContinuesAfterIt) {
  // XPC makes JOINED primary, then the export program is started twice, so the second visit sees
  // what the menu restored after the first.
  MenuRig rig("XPCEEQ", {"CUSTOMER", 1});
  // Baseline for the last check: blocks left with the kernel while one program replaces another
  // must be gone again at the end.
  const size_t handed_before = blocks_of(rig, rig.kernel_psp());
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  ASSERT_EQ(rig.exports.size(), 2u);
  for (const ExportVisit& v : rig.exports) {
    EXPECT_EQ(v.database_name, "CUSTOMER");
    EXPECT_EQ(v.data_path, "\\KORVAN\\SAMPLE\\");
    EXPECT_EQ(v.record_count, 12);
    EXPECT_EQ(v.field_count, 6);
    EXPECT_EQ(v.record_length, 62);
    EXPECT_EQ(v.index_names, (std::vector<std::string>{"CUSTNAME", "JOINED"}));
    EXPECT_EQ(v.key_types, (std::vector<std::string>{"C", "D"}));
    EXPECT_TRUE(v.expressions_compiled);
    EXPECT_TRUE(v.buffers_allocated) << "a buffer the engine still uses was freed by the chain";
    EXPECT_EQ(v.first_record.substr(0, 20), "Ortega, Lucia       ");
    // The primary index chosen before the first export (JOINED) is still primary after the return.
    EXPECT_EQ(v.index_number, 2);
    // Walking the whole index, not just comparing its number, shows that the export program can
    // read what it was handed: all twelve records in the date order of JOINED.
    EXPECT_EQ(v.primary_walk, (std::vector<uint16_t>{11, 5, 3, 1, 9, 7, 2, 10, 4, 6, 12, 8}));
  }
  const int notice = rig.find_wait("The export program was left before it had finished");
  ASSERT_GE(notice, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(notice), 20).substr(0, 30), "Primary index : JOINED  JOINED");
  EXPECT_EQ(blocks_of(rig, rig.kernel_psp()), handed_before) << "handed-over buffers outlived the package";
}

TEST(MainMenuFlow, ImportLeavesANewDatabaseThatBecomesCurrent) {
  // The import visit leaves NEWDB in place of CUSTOMER, and B browses it with no selection in
  // between.
  MenuRig rig("IB{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_EQ(rig.imports, 1);
  const int menu = rig.find_wait("Database      : NEWDB (C:\\KORVAN\\SAMPLE\\)");
  ASSERT_GE(menu, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(menu), 19).substr(0, 18), "Records       : 3 ");
  EXPECT_EQ(rig.row(static_cast<size_t>(menu), 20).substr(0, 29), "Primary index : Record Number");
  const int browse = rig.find_wait("B r o w s e");
  ASSERT_GE(browse, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(browse), 4).substr(0, 23), "Record  ITEM       QTY ");
  EXPECT_EQ(rig.row(static_cast<size_t>(browse), 6).substr(0, 23), "     2  nuts        400");
  EXPECT_EQ(file_text(rig.korvan() / "KV.CFG").substr(66, 8), "NEWDB   ");
}

TEST(MainMenuFlow, NewIndexOrdersBrowseAndExportAndJoinsTheDescription) {
  MenuRig rig("XCcityname{Enter}UPPER(CITY)+UPPER(NAME){F10}B{PgDn}{Home}{Esc}EQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int form = rig.find_wait(" C r e a t e   I n d e x");
  ASSERT_GE(form, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(form)], "kvmain/create_index"));
  // The name decides within a city: Atlanta gives 6 (Okafor) before 12 (Ward), Boston gives 4, 9,
  // 1. Twelve rows fit on one browse page, so the screen and the walk of the export program can be
  // checked against the same list.
  const std::vector<int> order = {6, 12, 4, 9, 1, 2, 7, 11, 5, 10, 8, 3};
  const int browse = rig.find_wait("B r o w s e");
  ASSERT_GE(browse, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(browse)], "kvmain/browse_cityname"));
  EXPECT_EQ(browsed_records(rig, static_cast<size_t>(browse)), order);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_names.back(), "CITYNAME");
  // The new index follows CUSTNAME and JOINED as number 3 and is primary at once, without being
  // chosen through XP.
  EXPECT_EQ(rig.exports[0].index_number, 3);
  EXPECT_EQ(rig.exports[0].primary_walk, std::vector<uint16_t>(order.begin(), order.end()));
  // Three names of eight characters from offset 16: JOINED is padded with two blanks, and the name
  // typed in small letters is stored in capitals.
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF").substr(16, 24), "CUSTNAMEJOINED  CITYNAME");
}

TEST(MainMenuFlow, FindWritesTheSearchListInPrimaryOrder) {
  MenuRig rig("FCITY = \"Boston\"{F10}{Enter}EQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int found = rig.find_wait("Records found : ");
  ASSERT_GE(found, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(found)], "kvmain/find_result"));
  // CUSTNAME order: Brandt (4, deleted), Dubois (9, deleted), Ortega (1).
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.SLT"), std::string("\3\0\4\0\t\0\1\0", 8));
  ASSERT_EQ(rig.exports.size(), 1u);
  // State 1 is a list in use, as against the -1 of a list that is only offered.
  EXPECT_EQ(rig.exports[0].search_state, 1);
  EXPECT_GE(rig.find_wait("Search list   : 3 records, in use"), 0);
}

// An index made through the menu is read by XBase::Index (tests/peers/walk_index.pl) in the same key
// order, with the same record numbers and the same key bytes.
TEST(MainMenuFlow, IndexMadeByTheMenuIsWalkedAlikeByXBase) {
  // Tries to load the Perl module before anything else. Without it the test is skipped, but fails
  // where the peers are required, so that a required comparison cannot drop out unnoticed.
  if (run_command("perl -MXBase::Index -e 1").exit_code != 0) {
    if (peers_required()) FAIL() << "XBase::Index (libdbd-xbase-perl) is not installed";
    GTEST_SKIP() << "XBase::Index is not installed (scripts/install-index-peers.sh)";
  }
  MenuRig rig("XCcityname{Enter}UPPER(CITY)+UPPER(NAME){F10}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const RunResult walk = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(rig.sample() / "CITYNAME.NDX"));
  ASSERT_EQ(walk.exit_code, 0);
  const std::vector<std::pair<std::string, int>> expected = {
      {"ATLANTA       OKAFOR, ADA         ", 6}, {"ATLANTA       WARD, THOMAS        ", 12},
      {"BOSTON        BRANDT, OSKAR       ", 4}, {"BOSTON        DUBOIS, CLAIRE      ", 9},
      {"BOSTON        ORTEGA, LUCIA       ", 1}, {"CHICAGO       ABBOTT, GRACE       ", 2},
      {"CHICAGO       LINDQVIST, EVA      ", 7}, {"DENVER        KELLER, ANNA        ", 11},
      {"DENVER        MURPHY, SEAN        ", 5}, {"HOUSTON       SINGH, ARJUN        ", 10},
      {"MIAMI         COSTA, PAULO        ", 8}, {"SEATTLE       NAKAMURA, KEN       ", 3}};
  // 34 is the 14 characters of CITY plus the 20 of NAME, the width of each key above.
  std::string lines = "type=0 length=34\n";
  for (const auto& [key, record] : expected) {
    static const char* digits = "0123456789abcdef";
    for (char byte : key) {
      // The cast keeps both digit indexes within 0 to 15 for bytes above 127 too, where a signed
      // char could be negative. 'B' is 0x42 and gives "42".
      const auto c = static_cast<unsigned char>(byte);
      lines += {digits[c >> 4], digits[c & 15]};
    }
    lines += "\t" + std::to_string(record) + "\n";
  }
  EXPECT_EQ(walk.output, lines);
}

}  // namespace
}  // namespace kv::test
