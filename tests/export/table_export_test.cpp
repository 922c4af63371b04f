// Table ASCII files written through KVEXPORT's screens: the options screen, the name line that keeps
// its trailing blanks, the record lines with their spacing, dates in ten columns.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Record i of the people sample as a table line: NAME 10, CITY 8, AGE 5, BORN 10, PAID 1.
std::string TableLine(int i, const std::string& gap) {
  const Row r = PeopleRow(i);
  std::string name = r[0], city = r[1], age = r[2];
  name.resize(10, ' ');
  city.resize(8, ' ');
  age.insert(0, 5 - age.size(), ' ');
  const std::string date = r[3].substr(4, 2) + "-" + r[3].substr(6, 2) + "-" + r[3].substr(0, 4);
  return name + gap + city + gap + age + gap + date + gap + r[4] + "\r\n";
}

struct TableCase {
  const char* what;
  std::string option_keys;  // on the options screen, up to F10
  std::string names;        // the name line, or empty
  std::string gap;
};

TEST(TableExport, OptionsGiveTheNameLineAndTheSpacing) {
  const TableCase cases[] = {
      {"defaults", "{F10}", "NAME      CITY    AGE  BORN      P\r\n", ""},
      {"spacing 2", "2{F10}", "NAME        CITY      AGE    BORN        PAI\r\n", "  "},
      {"no names", "{Enter}N{F10}", "", ""},
      {"a negative spacing is refused and asked again", "-1{Enter}1{Enter}Y{F10}",
       "NAME       CITY     AGE   BORN       PA\r\n", " "},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRig rig("T{Enter}{F10}{F3}{F10}" + c.option_keys + "{Enter}");
    rig.Build("PEOPLE", kPeople, PeopleRows(3));
    rig.Open("PEOPLE");
    rig.Run();
    EXPECT_EQ(rig.Output("PEOPLE.TBL"), c.names + TableLine(1, c.gap) + TableLine(2, c.gap) + TableLine(3, c.gap));
    EXPECT_EQ(rig.main_menu_starts, 1);
  }
}

TEST(TableExport, OptionsScreenAndEscBackToTheFieldSelection) {
  ExportRig rig("T{Enter}{F10}{F3}{F10}{Esc}{F10}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(2));
  rig.Open("PEOPLE");
  rig.Run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 7u);
  EXPECT_TRUE(matches_golden(shots[5], "export/table_options"));
  EXPECT_NE(shots[6].find("Select"), std::string::npos) << "Esc goes back to the field selection";
  EXPECT_EQ(rig.Output("PEOPLE.TBL").substr(0, 36), "NAME      CITY    AGE  BORN      P\r\n");
}

TEST(TableExport, OnlySelectedFieldsInFieldOrder) {
  // Field selection: CITY and BORN toggled with Enter (which moves on); spacing 1.
  ExportRig rig("T{Enter}{F10}{Down}{Enter}{Down}{Enter}{F10}1{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(1));
  rig.Open("PEOPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("PEOPLE.TBL"), "CITY     BORN       \r\nOslo     01-01-1986\r\n");
}

TEST(TableExport, WrittenAsUtfEightWhenTheConfigurationAsksForIt) {
  // A code page 437 letter (0x89, e with diaeresis) becomes its two UTF-8 bytes; the columns are
  // characters, so the line is one byte longer than its columns.
  ExportRig rig("T{Enter}{F10}{F3}{F10}{Enter}N{F10}{Enter}");
  rig.Build("NAMES", {{"NAME", 'C', 4}, {"CITY", 'C', 4}}, {{"Zo\x89", "Oslo"}});
  rig.Open("NAMES");
  rig.shared.text_charset = common::kTextUtf8;
  rig.Run();
  EXPECT_EQ(rig.Output("NAMES.TBL"), "Zo\xC3\xAB Oslo\r\n");
}

}  // namespace
}  // namespace kv::test
