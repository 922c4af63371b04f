// Bad input at the main menu: damaged and oversized databases, indexes that do not fit, wrong key
// expressions and conditions, empty or missing databases. Each gets its message on row 24, the menu
// stays usable (the script ends with Quit, which must still work) and no stored file is changed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, and an existing file is replaced. The temporary stream
// closes at the end of the statement, so the file is complete before the rig runs.
void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Puts `name` into the third index-name field of CUSTOMER.DRF.
void list_third_index(MenuRig& rig, const std::string& name) {
  std::string drf = file_text(rig.sample() / "CUSTOMER.DRF");
  // The field is 8 bytes at offset 32, so the name is padded with blanks or cut to exactly 8, as
  // "GHOST" becomes "GHOST" and three blanks. A replacement of another length would shift
  // everything stored after it.
  drf.replace(32, 8, (name + "        ").substr(0, 8));
  write_bytes(rig.sample() / "CUSTOMER.DRF", drf);
}

// Only the record count in the header is raised; the file still holds just the records of PARTS.
// The refusal therefore has to come from the count, not from reading that far.
void make_big_database(MenuRig& rig) {
  std::string dbf = file_text(rig.sample() / "PARTS.DBF");
  const uint32_t count = 70000;
  // The count sits in bytes 4 to 7, low byte first: 70000 is 0x11170, stored as 70 11 01 00.
  for (int i = 0; i < 4; ++i) dbf[static_cast<size_t>(4 + i)] = static_cast<char>(count >> (8 * i));
  write_bytes(rig.sample() / "BIG.DBF", dbf);
}

void make_empty_database(MenuRig& rig) { rig.make_database("EMPTY", {{"WORD", 'C', 12}}, {}); }

struct BadCase {
  const char* what;
  // Prepares files in the rig's sample folder; null when the case needs none.
  std::function<void(MenuRig&)> setup;
  const char* database;
  const char* keys;
  // Compared with the start of row 24, so it must begin where the row begins, but may leave out
  // the row's tail.
  const char* message;
};

const BadCase kCases[] = {
    {"damaged database", [](MenuRig& r) { write_bytes(r.sample() / "BAD.DBF", std::string(600, 'x')); }, "",
     "S1{Enter}{Enter}Q", "Cannot open BAD.DBF: Data File: Invalid"},
    {"more records than record numbers reach", make_big_database, "", "S1{Enter}{Enter}Q",
     "BIG.DBF has more than 65,535 records"},
    {"index key that does not compile",
     [](MenuRig& r) {
       // The index file exists, so opening it succeeds and the fault lies in its key, which names
       // no field of CUSTOMER.
       r.make_index_file("GHOST", "NOSUCH", 20, {});
       list_third_index(r, "GHOST");
     },
     "CUSTOMER", "{Enter}Q", "GHOST.NDX does not fit this database: Unknown field name at position 1"},
    {"index file missing", [](MenuRig& r) { list_third_index(r, "MISSING"); }, "CUSTOMER", "{Enter}Q",
     "Cannot open MISSING.NDX: Index File: Open"},
    {"index out of step with its database",
     [](MenuRig& r) {
       // The key NAME is a good one here; the fault is the single entry, which points to record 50
       // while CUSTOMER has 12.
       r.make_index_file("STRAY", "NAME", 20, {{"ZZZ", 50}});
       list_third_index(r, "STRAY");
     },
     "CUSTOMER", "{Enter}N{Enter}Q", "STRAY.NDX is out of step with CUSTOMER: it names record 50"},
    {"key longer than an index key", nullptr, "CUSTOMER",
     "XClong{Enter}NAME+NAME+NAME+NAME+NAME+NAME{F10}{Enter}{Esc}Q",
     "Key expression: Key longer than 100 characters at position 1"},
    {"key expression with a fault", nullptr, "CUSTOMER", "XCodd{Enter}UPPER(NAME{F10}{Enter}{Esc}Q",
     "Key expression: Missing ) at position 11"},
    {"index name with a blank", nullptr, "CUSTOMER", "XCa b{Enter}NAME{F10}{Enter}{Esc}Q",
     "An index name is 1 to 8 letters, digits or $"},
    {"index name of a device", nullptr, "CUSTOMER", "XCcon{Enter}UPPER(NAME){F10}{Enter}{Esc}Q",
     "CON is the name of a DOS device, not of a file"},
    {"index name in use", nullptr, "CUSTOMER", "XCcustname{Enter}NAME{F10}{Enter}{Esc}Q",
     "CUSTOMER already has the index CUSTNAME"},
    {"condition that is not logical", nullptr, "CUSTOMER", "FNAME{F10}{Enter}{Esc}Q",
     "The condition must be a logical expression"},
    {"condition whose text is a long character value", nullptr, "CUSTOMER",
     "FNAME+NAME+NAME+NAME+NAME+NAME{F10}{Enter}{Esc}Q", "The condition must be a logical expression"},
    {"empty database: find", make_empty_database, "EMPTY", "F{Enter}Q", "EMPTY has no records"},
    {"no database: index", nullptr, "", "X{Enter}Q", "Select a database first"},
    {"no database: export", nullptr, "", "E{Enter}Q", "Select a database first"},
};

TEST(MainMenuBadInput, EachFaultIsReportedOnRow24AndTheMenuStaysUsable) {
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case keeps one case's damaged files out of the next.
    MenuRig rig(c.keys, {c.database, 0});
    if (c.setup) c.setup(rig);
    // Read after the setup, because list_third_index itself changes CUSTOMER.DRF; the comparison
    // below must see only what the run changed.
    const std::string dbf = file_text(rig.sample() / "CUSTOMER.DBF");
    const std::string drf = file_text(rig.sample() / "CUSTOMER.DRF");
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    const int shown = rig.find_wait(c.message);
    EXPECT_GE(shown, 0) << "no screen shows: " << c.message;
    // A negative result must not reach the row checks, where the cast to size_t would make it a
    // huge index. Row 24 of each wait is listed instead, to show what came up in place of the
    // message.
    if (shown < 0) {
      for (size_t w = 0; w < rig.snapshots().size(); ++w)
        ADD_FAILURE() << "row 24 at wait " << w << ": " << rig.row(w, 24);
      continue;
    }
    EXPECT_EQ(rig.row(static_cast<size_t>(shown), 24).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(rig.row(static_cast<size_t>(shown), 25).substr(0, 23), "Press Enter to Continue");
    EXPECT_EQ(rig.exports.size(), 0u);
    EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBF"), dbf);
    EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF"), drf) << "the description file was changed";
  }
}

// A failed selection keeps the database that was current, with its primary index.
TEST(MainMenuBadInput, FailedSelectionKeepsTheCurrentDatabase) {
  // The keys before S choose the primary index, S1 tries BAD.DBF and fails, and the second Enter
  // clears the message. E then makes the one export, whose fields show which database and index
  // are still current.
  MenuRig rig("XPCS1{Enter}{Enter}EQ", {"CUSTOMER", 0});
  write_bytes(rig.sample() / "BAD.DBF", std::string(600, 'x'));
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].database_name, "CUSTOMER");
  EXPECT_EQ(rig.exports[0].index_number, 2);
  EXPECT_EQ(rig.exports[0].record_count, 12);
}

// A database whose file was cut short after its third record: Browse shows the records it can read,
// then says why the rest is missing.
TEST(MainMenuBadInput, BrowseOfATruncatedDatabaseShowsWhatCanBeRead) {
  MenuRig rig("B{Enter}{Esc}Q", {"CUT", 0});
  const std::string parts = file_text(rig.sample() / "PARTS.DBF");
  // Header length (bytes 8 and 9) and record length (bytes 10 and 11) are stored low byte first.
  // Without the uint8_t casts a byte of 0x80 or more could be sign-extended and spoil the sum.
  const size_t header = static_cast<uint8_t>(parts[8]) | static_cast<size_t>(static_cast<uint8_t>(parts[9])) << 8;
  const size_t record = static_cast<uint8_t>(parts[10]) | static_cast<size_t>(static_cast<uint8_t>(parts[11])) << 8;
  // Three whole records remain while the header still gives the old count, so Browse goes on to
  // look for a fourth.
  write_bytes(rig.sample() / "CUT.DBF", parts.substr(0, header + 3 * record));
  rig.run();
  EXPECT_TRUE(rig.ended_at_dos);
  const int browse = rig.find_wait("B r o w s e");
  ASSERT_GE(browse, 0);
  const auto at = static_cast<size_t>(browse);
  // Record 1 is on row 5, so record n is on row 4 + n: record 3 on row 7, and a blank number
  // column on row 8 where record 4 would be.
  EXPECT_EQ(rig.row(at, 5).substr(0, 6), "     1");
  EXPECT_EQ(rig.row(at, 7).substr(0, 6), "     3");
  EXPECT_EQ(rig.row(at, 8).substr(0, 6), "      ");
  EXPECT_EQ(rig.row(at, 25).substr(0, 23), "Press Enter to Continue");
  EXPECT_NE(rig.row(at, 24).find("record 4"), std::string::npos) << rig.row(at, 24);
}

}  // namespace
}  // namespace kv::test
