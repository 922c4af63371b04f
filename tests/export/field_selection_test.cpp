// The field selection screen: paging through 45 fields, every list key, search mode, F3 and memo
// fields, the selection kept across Esc, and F10 with nothing selected.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// F01 .. F<count>, each C2.
std::vector<FieldSpec> ManyFields(int count) {
  std::vector<FieldSpec> fields;
  for (int i = 1; i <= count; ++i) fields.push_back({"F" + TwoDigits(i), 'C', 2});
  return fields;
}

// The 25 rows of a snapshot.
std::vector<std::string> Rows(const std::string& snapshot) {
  std::vector<std::string> rows;
  size_t at = 0;
  for (int r = 0; r < 25; ++r) {
    const size_t end = snapshot.find('\n', at);
    rows.push_back(snapshot.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// The names in the name line of an export.
std::string NameLine(const std::string& file) { return file.substr(0, file.find("\r\n")); }

std::string RunSelection(const std::string& selection_keys, std::vector<std::string>* snapshots = nullptr,
                         const std::vector<FieldSpec>& fields = ManyFields(45)) {
  ExportRig rig("C{Enter}{F10}" + selection_keys + "{F10}{Enter}");
  Row row;
  for (size_t i = 1; i <= fields.size(); ++i) row.push_back(TwoDigits(static_cast<int>(i)));
  rig.Build("MANY", fields, {row});
  rig.Open("MANY");
  rig.Run();
  EXPECT_EQ(rig.main_menu_starts, 1);
  if (snapshots) *snapshots = rig.snapshots();
  return NameLine(rig.Output("MANY.ASC"));
}

TEST(FieldSelection, PagingThroughFortyFiveFields) {
  std::vector<std::string> s;
  // PgDn: fields 20..39, cursor on 20 (Enter marks it); PgDn: 39..45, cursor on 39; Ctrl-End: 45.
  EXPECT_EQ(RunSelection("{PgDn}{Enter}{Up}{PgDn}{Enter}{Ctrl-End}{Enter}{F10}", &s), "\"F20\",\"F39\",\"F45\",,");
  ASSERT_EQ(s.size(), 13u);
  EXPECT_TRUE(matches_golden(s[4], "export/fields_page_2"));
  EXPECT_TRUE(matches_golden(s[7], "export/fields_page_3"));
}

TEST(FieldSelection, ListKeys) {
  struct Case {
    const char* what;
    std::string keys;
    std::string names;
  };
  const Case cases[] = {
      {"Enter marks and moves down", "{Enter}{Enter}{Space}{Enter}", "\"F01\",\"F02\",\"F04\",,"},
      {"Enter twice unmarks", "{Enter}{Up}{Enter}{Down}{Enter}", "\"F03\",,"},
      {"Up at the top does nothing", "{Up}{Enter}", "\"F01\",,"},
      {"End, then Home of the scrolled page", "{End}{Enter}{Home}{Enter}", "\"F02\",\"F20\",,"},
      {"Down past row 20 scrolls by one",
       "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"
       "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Home}{Enter}",
       "\"F03\",\"F21\",,"},
      {"PgUp after PgDn", "{PgDn}{Down}{PgUp}{Enter}", "\"F02\",,"},
      {"Ctrl-Home from the last page", "{Ctrl-End}{Ctrl-Home}{Enter}", "\"F01\",,"},
      {"lower-case letters do nothing in the list", "f{Enter}", "\"F01\",,"},
      {"search: the typed name is marked and the cursor moves after it", "F07{Enter}{Enter}", "\"F07\",\"F08\",,"},
      {"search for a field on another page", "F4{Bksp}33{Enter}{Enter}", "\"F33\",\"F34\",,"},
      {"search for an unknown name beeps and keeps the cursor", "ZZ{Enter}{Enter}", "\"F01\",,"},
      {"search Esc goes back to the start of the list", "{PgDn}F3{Esc}{Enter}", "\"F01\",,"},
      {"Backspace over the whole name leaves search mode", "F{Bksp}{Bksp}{Enter}", "\"F01\",,"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSelection(c.keys + "{F10}"), c.names) << c.what;
}

TEST(FieldSelection, F3SelectsEverythingButMemosAndTrailingUnnamedFieldsAreNotListed) {
  const std::vector<FieldSpec> fields = {{"A", 'C', 2}, {"NOTES", 'M', 10}, {"B", 'N', 2}, {"", 'C', 2}};
  std::vector<std::string> s;
  EXPECT_EQ(RunSelection("{F3}{F10}", &s, fields), "\"A\",\"B\",,");
  // A memo field can still be marked by hand (here by a name typed partly in lower case).
  EXPECT_EQ(RunSelection("Notes{Enter}{F10}", nullptr, fields), "\"NOTES\",,");
  ASSERT_GE(s.size(), 5u);
  const std::vector<std::string> rows = Rows(s[4]);  // after F3
  EXPECT_TRUE(rows[2].starts_with("►A                 C:2")) << rows[2];
  EXPECT_TRUE(rows[3].starts_with(" NOTES             M ")) << rows[3];
  EXPECT_TRUE(rows[4].starts_with("►B                 N ")) << rows[4];
  EXPECT_EQ(rows[5], std::string(80, ' '));  // the unnamed field is not listed
}

TEST(FieldSelection, SelectionSurvivesEscAndNothingSelectedIsRefused) {
  // Mark F02, Esc to the Range screen and back: F02 is still marked. F10 with it unmarked gives
  // "No fields selected! " and the screen again.
  ExportRig rig("C{Enter}{F10}{Down}{Enter}{Esc}{F10}{Down}{Enter}{F10}{Enter}{Enter}{F10}{F10}{Enter}");
  rig.Build("MANY", ManyFields(3), {{"01", "02", "03"}});
  rig.Open("MANY");
  rig.Run();
  const auto& s = rig.snapshots();
  ASSERT_EQ(s.size(), 15u);
  EXPECT_NE(s[7].find("►F02"), std::string::npos);  // the second visit
  EXPECT_TRUE(matches_golden(s[10], "export/no_fields_selected"));
  EXPECT_EQ(NameLine(rig.Output("MANY.ASC")), "\"F01\",,");
}

}  // namespace
}  // namespace kv::test
