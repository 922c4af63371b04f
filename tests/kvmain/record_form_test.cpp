// The record form and Browse: values the form refuses, F10 and the record steps, the browse cursor,
// sideways scrolling, the search list and an empty database.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/kvmain/record_files.h"

namespace kv::test {
namespace {

// what labels the failure trace, keys is the whole script from the main menu to DOS, and message
// must appear as one unbroken piece of a snapshot's text.
struct RefusedCase {
  const char* what;
  const char* keys;
  const char* message;
};

// Each refusal keeps the form open with the typed text; Esc then leaves without writing.
TEST(RecordForm, ValuesTheFieldCannotStoreAreRefusedAndNothingIsWritten) {
  // Two Downs from NAME reach BALANCE, three JOINED and four ACTIVE. The refusals are provoked
  // through different keys: Enter, F10, Tab and PgDn. 12345678 is too wide because two decimals
  // and the point leave six of the nine positions for whole digits; 2/30/1988 fails although 1988
  // is a leap year.
  const RefusedCase cases[] = {
      {"letters in a number", "B{Enter}{Down}{Down}12a{Enter}{Enter}{Esc}{Esc}Q",
       "BALANCE takes a number: 12a is not one"},
      {"number too wide", "B{Enter}{Down}{Down}12345678{Enter}{Enter}{Esc}{Esc}Q",
       "12345678 does not fit BALANCE (9 positions, 2 decimals)"},
      {"impossible date", "B{Enter}{Down}{Down}{Down}2/30/1988{F10}{Enter}{Esc}{Esc}Q",
       "2/30/1988 is no calendar date"},
      {"logical", "B{Enter}{Down}{Down}{Down}{Down}Q{Tab}{Enter}{Esc}{Esc}Q", "ACTIVE takes Y, N, T or F"},
      {"step away from a changed record", "B{Enter}X{PgDn}{Enter}{Esc}{Esc}Q",
       "The record was changed: F10 writes it, Esc leaves it unwritten"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig(c.keys, {"CUSTOMER", 0});
    // The rig's constructor has already written the sample files, so these bytes are the state
    // before the menu starts.
    const std::string dbf = file_text(rig.sample() / "CUSTOMER.DBF");
    const std::string ndx = file_text(rig.sample() / "CUSTNAME.NDX");
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    const int shown = rig.find_wait(c.message);
    // Without this stop a -1 would become a huge index below and snapshots().at would throw.
    ASSERT_GE(shown, 0) << "no screen shows: " << c.message;
    EXPECT_EQ(rig.row(static_cast<size_t>(shown), 1).substr(34, 11), "R e c o r d") << "the form stays";
    EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBF"), dbf);
    EXPECT_EQ(file_text(rig.sample() / "CUSTNAME.NDX"), ndx);
  }
}

// F10 on a record nobody changed leaves the form without writing; after a change it writes.
TEST(RecordForm, OnlyAChangedRecordIsWritten) {
  // The first F10 comes straight after opening, the second after a mere move between fields. A
  // single Esc then suffices before Q, because F10 itself has closed the form.
  MenuRig rig("B{Enter}{F10}{Enter}{Down}{F10}{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_EQ(rig.find_wait("Record 2 written"), -1);
  MenuRig changed("B{Enter}Abbott, G.{F10}{Esc}Q", {"CUSTOMER", 0});
  changed.run();
  ASSERT_TRUE(changed.ended_at_dos);
  EXPECT_GE(changed.find_wait("Record 2 written"), 0);
}

// PgDn and PgUp step through the records in the current order without writing.
TEST(RecordForm, TheFormStepsThroughTheCurrentOrder) {
  MenuRig rig("B{Enter}{PgDn}{PgDn}{PgUp}{Esc}{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  std::vector<std::string> shown;
  // There is one snapshot per wait for a key, so the collected rows are the form as opened, then
  // after PgDn, PgDn and PgUp. Browse has another title and drops out.
  for (size_t w = 0; w < rig.snapshots().size(); ++w) {
    if (rig.row(w, 1).find("R e c o r d") != std::string::npos) shown.push_back(rig.row(w, 3));
  }
  // CUSTNAME order: Abbott 2, Brandt 4, Costa 8.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_NE(shown[0].find("Record : 2 of 12"), std::string::npos);
  // A record marked deleted keeps its place in the order and is not stepped over.
  EXPECT_NE(shown[1].find("Record : 4 of 12    Deleted"), std::string::npos);
  EXPECT_NE(shown[2].find("Record : 8 of 12"), std::string::npos);
  EXPECT_NE(shown[3].find("Record : 4 of 12"), std::string::npos);
}

// The cursor moves the page when it leaves it, and paging keeps its row on the page; Enter opens the
// record under it.
TEST(RecordForm, TheBrowseCursorCarriesThePageAndEnterOpensItsRecord) {
  // The page holds 18 records. Nineteen Downs put the cursor on record 20 with record 3 at the
  // top, and three Ups bring it to 17, still 14 rows below the top. Home makes record 1 the top,
  // and 14 rows below that is record 15.
  std::string keys = "B";
  for (int i = 0; i < 19; ++i) keys += "{Down}";
  keys += "{Up}{Up}{Up}{Home}{Enter}{Esc}{End}{Down}{Enter}{Esc}{Esc}Q";
  MenuRig rig(keys, {"NUMBERS", 0});
  std::vector<std::string> records;
  // Each text must fill the five bytes of the field: make_database reuses one record buffer, so a
  // shorter text would leave bytes of the record before it.
  for (int r = 1; r <= 40; ++r) records.push_back((std::to_string(r) + "     ").substr(0, 5));
  rig.make_database("NUMBERS", {{"N", 'C', 5}}, records);
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int first = rig.find_wait("B r o w s e");
  ASSERT_GE(first, 0);
  const auto at = static_cast<size_t>(first);
  EXPECT_EQ(rig.row(at + 17, 5).substr(0, 6), "     1") << "18th record: the page has not moved";
  EXPECT_EQ(rig.row(at + 18, 5).substr(0, 6), "     2") << "19th: the page follows the cursor";
  EXPECT_EQ(rig.row(at + 19, 5).substr(0, 6), "     3");
  EXPECT_EQ(rig.row(at + 22, 5).substr(0, 6), "     3") << "Up within the page leaves it";
  EXPECT_EQ(rig.row(at + 23, 5).substr(0, 6), "     1");
  const int form = rig.find_wait(" R e c o r d");
  ASSERT_GE(form, 0);
  EXPECT_NE(rig.row(static_cast<size_t>(form), 3).find("Record : 15 of 40"), std::string::npos)
      << "Home keeps the cursor's row on the page";
  // The search starts two waits on to pass the form already found; otherwise it would return
  // record 15 again.
  const int last = rig.find_wait(" R e c o r d", static_cast<size_t>(form) + 2);
  ASSERT_GE(last, 0);
  EXPECT_NE(rig.row(static_cast<size_t>(last), 3).find("Record : 40 of 40"), std::string::npos)
      << "End, then Down stops at the last record";
}

TEST(RecordForm, BrowseScrollsSidewaysAndTogglesTheSearchList) {
  MenuRig rig("FUPPER(CITY) = \"BOSTON\" .AND. BALANCE > 100{F10}{Enter}B{Right}{Right}{Left}S{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("Records found : 2"), 0) << "the example condition of the Find screen finds records";
  const int list = rig.find_wait("B r o w s e   S e a r c h   L i s t");
  ASSERT_GE(list, 0);
  const auto at = static_cast<size_t>(list);
  // Record 9 stands before record 1, so the list follows the names and not the record numbers.
  EXPECT_EQ(rig.row(at, 3).substr(0, 44), "Database : CUSTOMER    Order : Search list  ");
  EXPECT_EQ(rig.row(at, 5).substr(0, 27), "     9* Dubois, Claire     ");
  EXPECT_EQ(rig.row(at, 6).substr(0, 27), "     1  Ortega, Lucia      ");
  EXPECT_EQ(rig.row(at, 7).substr(0, 6), "      ");
  // Each sideways key moves the columns by one field while the record number stays at the left:
  // CITY, BALANCE, then CITY again.
  EXPECT_EQ(rig.row(at + 1, 4).substr(0, 20), "Record  CITY        ");
  EXPECT_EQ(rig.row(at + 2, 4).substr(0, 20), "Record  BALANCE   JO");
  EXPECT_EQ(rig.row(at + 3, 4).substr(0, 20), "Record  CITY        ");
  EXPECT_EQ(rig.row(at + 4, 1).substr(34, 11), "B r o w s e");
  EXPECT_EQ(rig.row(at + 4, 24).substr(0, 18), "Records 1-12 of 12");
}

TEST(RecordForm, AnEmptyDatabaseTakesItsFirstRecordInBrowse) {
  MenuRig rig("BAfirst{F10}{Esc}EQ", {"EMPTY", 0});
  rig.make_database("EMPTY", {{"WORD", 'C', 12}}, {});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("Records 0-0 of 0"), 0);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].record_count, 1);
  EXPECT_EQ(rig.exports[0].first_record, "first       ");
}

}  // namespace
}  // namespace kv::test
