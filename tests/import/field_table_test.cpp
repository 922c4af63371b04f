// The field table: defaults, examined values, the names made valid and unique, the editor's cell
// rules and cursor moves, and the stored forms of values in the new records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/field_cells.h"
#include "import/field_table.h"
#include "import/field_window.h"
#include "import/record_text.h"

namespace kv::import {
namespace {

// Names go in through the zero-based rows vector and are read back through row(n), which counts
// from 1, so names[0] becomes row(1). FieldCount is set last to cover just the given names, and
// the list must not be longer than the table.
FieldTable table_named(const std::vector<std::string>& names) {
  FieldTable t;
  SetDefaultFieldTable(t, 2);
  for (size_t i = 0; i < names.size(); ++i) t.rows[i].FieldName = names[i];
  t.FieldCount = static_cast<int>(names.size());
  return t;
}

// NormaliseNames works on the table in place, so the names are collected afterwards in row order
// and can be compared position by position with the expected list.
std::vector<std::string> normalised(const std::vector<std::string>& names) {
  FieldTable t = table_named(names);
  NormaliseNames(t);
  std::vector<std::string> out;
  for (int n = 1; n <= t.FieldCount; ++n) out.push_back(t.row(n).FieldName);
  return out;
}

using Names = std::vector<std::string>;

TEST(NormaliseNames, ValidAndUniqueNames) {
  struct Case {
    Names in;
    Names out;
  };
  // Names are cut to ten characters, so a repeated ABCDEFGHIJ has no room for a suffix and its
  // last letter moves on to K instead. Shorter names get a suffix from 2 upwards that skips names
  // already taken: in A, A2, A the third becomes A3. After A9 the suffix goes on with letters,
  // which gives AA.
  const Case cases[] = {
      {{"Name", "name", "NAME"}, {"NAME", "NAME2", "NAME3"}},
      {{"1st Qtr"}, {"XST_QTR"}},
      {{"Part#"}, {"PARTN"}},
      {{"_TOTAL"}, {"XTOTAL"}},
      {{"ABCDEFGHIJ", "ABCDEFGHIJ"}, {"ABCDEFGHIJ", "ABCDEFGHIK"}},
      {{"abcdefghijklm", "ABCDEFGHIJxyz"}, {"ABCDEFGHIJ", "ABCDEFGHIK"}},
      {{"", "  "}, {"FIELD1", "FIELD2"}},
      {{"net sales", "Net-Sales"}, {"NET_SALES", "NET_SALES2"}},
      {{"A", "A2", "A"}, {"A", "A2", "A3"}},
      {{"X9", "X", "X"}, {"X9", "X", "X2"}},
      {{"A", "A", "A", "A", "A", "A", "A", "A", "A", "A"}, {"A", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "AA"}},
  };
  // The first input name labels a failure, so a case needs at least one name.
  for (const Case& c : cases) EXPECT_EQ(normalised(c.in), c.out) << c.in.front();
}

TEST(NormaliseNames, RunningOutOfSuffixesStillEndsWithUniqueNames) {
  // 40 ten-character names sharing their first nine characters: the suffixes after "_" are gone.
  Names in(40, "ABCDEFGHI_");
  FieldTable t = table_named(in);
  EXPECT_TRUE(NormaliseNames(t));
  for (int a = 1; a <= t.FieldCount; ++a) {
    EXPECT_LE(t.row(a).FieldName.size(), 10u);
    // Starting b at a + 1 compares each pair once, 780 pairs for 40 names.
    for (int b = a + 1; b <= t.FieldCount; ++b) EXPECT_NE(t.row(a).FieldName, t.row(b).FieldName) << a << " " << b;
  }
}

TEST(FieldTableDefaults, DefaultsExaminationAndWidthsByType) {
  FieldTable t;
  SetDefaultFieldTable(t, 3);
  EXPECT_EQ(t.row(12).FieldName, "FIELD12");
  EXPECT_EQ(t.row(128).FieldWidth, 10);
  EXPECT_EQ(t.row(1).Decimals, 3);
  // Examination drops the default width of 10 to 1 and starts from numeric, so the values seen
  // decide both: "12345" widens the field to 5, and a value flagged as a label turns it into text.
  StartExamination(t, true);
  EXPECT_EQ(t.row(5).FieldType, kTypeNumeric);
  EXPECT_EQ(t.row(5).FieldWidth, 1);
  NoteExaminedValue(t, 5, "12345", false);
  EXPECT_EQ(t.row(5).FieldWidth, 5);
  EXPECT_EQ(t.row(5).FieldType, kTypeNumeric);
  NoteExaminedValue(t, 5, "", true);  // an empty label: text, but not wider
  EXPECT_EQ(t.row(5).FieldType, kTypeCharacter);
  EXPECT_EQ(t.row(5).FieldWidth, 5);
  // The width follows the longest value up to the limit of 254, so 300 characters do not give 300.
  NoteExaminedValue(t, 6, std::string(300, 'x'), true);
  EXPECT_EQ(t.row(6).FieldWidth, 254);
  t.row(7).FieldType = kTypeDate;
  t.row(8).FieldType = kTypeLogical;
  t.row(8).FieldWidth = 30;
  // Dates and logicals have fixed widths, which replace whatever the row held before, here 30 for
  // the logical.
  FixWidthsByType(t);
  EXPECT_EQ(t.row(7).FieldWidth, 8);
  EXPECT_EQ(t.row(8).FieldWidth, 1);
}

// An empty message together with accepted = false stands for a refusal without any text. Messages
// are expected with their trailing spaces.
struct CellCase {
  int column;
  const char* answer;
  bool accepted;
  const char* message;
};

TEST(FieldCells, AnswersAcceptedAndRefused) {
  const CellCase cases[] = {
      {kColumnImport, " n ", true, ""},
      {kColumnImport, "x", false, ""},
      {kColumnImport, "", true, ""},
      {kColumnName, " total ", true, ""},
      {kColumnName, "_TOTAL", true, ""},
      {kColumnName, "2ND", false, "Invalid character in name.   "},
      {kColumnName, "A-B", false, "Invalid character in name.   "},
      {kColumnName, "OTHER", false, "Duplicate name.   "},
      {kColumnName, "", false, ""},
      {kColumnType, "x", false, ""},
      {kColumnType, "n", true, ""},
      {kColumnWidth, "0", false, ""},
      {kColumnWidth, "255", false, ""},
      {kColumnWidth, "254", true, ""},
      {kColumnWidth, "abc", false, ""},
      {kColumnDecimals, "15", false, ""},
      {kColumnDecimals, "-1", false, ""},
      {kColumnDecimals, "9", true, ""},
  };
  for (const CellCase& c : cases) {
    // An accepted answer is written into the row, so each case gets its own table. The second row
    // is there to make OTHER a duplicate when it is typed into row 1.
    FieldTable t = table_named({"FIRST", "OTHER"});
    const CellVerdict v = check_cell(t, 1, c.column, c.answer);
    EXPECT_EQ(v.accepted, c.accepted) << c.column << " '" << c.answer << "'";
    EXPECT_EQ(v.message, c.message) << c.column << " '" << c.answer << "'";
  }
}

TEST(FieldCells, TypesWidthsAndDecimalsDependOnEachOther) {
  FieldTable t = table_named({"A"});
  // The reference points into the table, so what check_cell stores shows up in r straight away.
  FieldRow& r = t.row(1);
  r.FieldWidth = 30;
  ASSERT_TRUE(check_cell(t, 1, kColumnType, "N").accepted);
  EXPECT_EQ(r.FieldWidth, 30);  // a new "N" keeps its width until the width is edited
  // An empty answer keeps the old width but still applies the numeric limit, which brings 30 down
  // to 19.
  ASSERT_TRUE(check_cell(t, 1, kColumnWidth, "").accepted);
  EXPECT_EQ(r.FieldWidth, 19);
  ASSERT_TRUE(check_cell(t, 1, kColumnWidth, "2").accepted);
  EXPECT_FALSE(check_cell(t, 1, kColumnDecimals, "2").accepted);  // 2 + 1 > 2
  // Two decimals and the point need three characters, so width 3 is the smallest that lets the
  // next answer through.
  ASSERT_TRUE(check_cell(t, 1, kColumnWidth, "3").accepted);
  EXPECT_TRUE(check_cell(t, 1, kColumnDecimals, "2").accepted);
  // Unlike "N", the types D and L set their fixed width at once.
  ASSERT_TRUE(check_cell(t, 1, kColumnType, "d").accepted);
  EXPECT_EQ(r.FieldWidth, 8);
  ASSERT_TRUE(check_cell(t, 1, kColumnType, "L").accepted);
  EXPECT_EQ(r.FieldWidth, 1);
  const CellVerdict refused = check_cell(t, 1, kColumnType, "Q");
  EXPECT_EQ(refused.preset, "L");  // a refused type is edited again from the old letter
  // The column is pulled back to the last cell the type has: 2 is the type itself, 3 the width, 4
  // the decimals.
  EXPECT_EQ(limited_column(4, kTypeLogical), 2);
  EXPECT_EQ(limited_column(4, kTypeCharacter), 3);
  EXPECT_EQ(limited_column(4, kTypeNumeric), 4);
}

// Numeric rows have all the columns from 0 to 4, so the cursor column is not pulled back unless a
// test changes a row's type.
FieldTable table_of(int rows) {
  FieldTable t;
  SetDefaultFieldTable(t, 0);
  t.FieldCount = rows;
  for (int n = 1; n <= rows; ++n) t.row(n).FieldType = kTypeNumeric;
  return t;
}

TEST(FieldWindow, PagesAndEnds) {
  FieldTable twenty = table_of(20);
  FieldWindow w;
  move_cursor(w, Move::kPageDown, twenty);
  EXPECT_EQ(w.WindowTop, 1);
  FieldTable forty = table_of(40);
  w = FieldWindow{};
  move_cursor(w, Move::kPageDown, forty);
  EXPECT_EQ(w.WindowTop, 21);
  EXPECT_EQ(w.row(), 21);
  move_cursor(w, Move::kPageUp, forty);
  EXPECT_EQ(w.WindowTop, 1);
  // The window shows 20 rows and row() is WindowTop plus the zero-based CursorLine, so row 40 is
  // 21 + 19.
  move_cursor(w, Move::kTableLast, forty);
  EXPECT_EQ(w.WindowTop, 21);
  EXPECT_EQ(w.row(), 40);
  EXPECT_EQ(w.CursorColumn, 4);
  move_cursor(w, Move::kTableFirst, forty);
  EXPECT_EQ(w.row(), 1);
  FieldTable five = table_of(5);
  w = FieldWindow{};
  // With fewer rows than lines the cursor stops at the last row, not at the bottom line of the
  // window.
  move_cursor(w, Move::kWindowLast, five);
  EXPECT_EQ(w.row(), 5);
}

TEST(FieldWindow, ColumnsWrapToRowsAndStopAtTheEnds) {
  FieldTable t = table_of(21);
  t.row(2).FieldType = kTypeDate;
  FieldWindow w;
  // A true result means the move was refused and the cursor stayed where it was.
  EXPECT_TRUE(move_cursor(w, Move::kPreviousColumn, t));  // before the first cell: beep
  EXPECT_TRUE(move_cursor(w, Move::kUp, t));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(move_cursor(w, Move::kNextColumn, t));
  EXPECT_EQ(w.CursorColumn, 4);
  EXPECT_FALSE(move_cursor(w, Move::kNextColumn, t));  // past the decimals: row 2, column 0
  EXPECT_EQ(w.row(), 2);
  EXPECT_EQ(w.CursorColumn, 0);
  move_cursor(w, Move::kPreviousColumn, t);  // back to row 1, column 4
  EXPECT_EQ(w.row(), 1);
  EXPECT_EQ(w.CursorColumn, 4);
  move_cursor(w, Move::kDown, t);  // a date row has no width or decimals cell
  EXPECT_EQ(w.CursorColumn, 2);
  // From row 2, 19 moves reach row 21 and the other 11 change nothing.
  for (int i = 0; i < 30; ++i) move_cursor(w, Move::kDown, t);
  EXPECT_EQ(w.row(), 21);  // nothing past the last row, the window scrolled by one
  EXPECT_EQ(w.WindowTop, 2);
  EXPECT_EQ(w.CursorLine, 19);
  // Passing the date row left the cursor in column 2, so the column is set by hand to reach the
  // last cell.
  w.CursorColumn = 4;
  EXPECT_TRUE(move_cursor(w, Move::kNextColumn, t));  // the last cell of the table
  EXPECT_EQ(w.row(), 21);
  EXPECT_EQ(w.CursorColumn, 4);
}

// The members not set here keep the FieldRow defaults. Among them is ImportFlag, whose default
// counts as imported, and the record test below relies on that.
FieldRow field(int16_t type, int16_t width, int16_t decimals = 0) {
  FieldRow r;
  r.FieldType = type;
  r.FieldWidth = width;
  r.Decimals = decimals;
  return r;
}

TEST(StoredValues, EachTypeFitsItsWidth) {
  struct Case {
    FieldRow row;
    std::string value;
    std::string stored;
  };
  // Numbers are rounded first and then measured: 1234.567 with two decimals becomes 1234.57, which
  // fills width 7 exactly and turns into asterisks at width 6. A half rounds away from zero, so
  // -2.25 gives -2.3. The text with a NUL is built with an explicit length, as a plain literal
  // would end at the NUL before reaching stored_value.
  const Case cases[] = {
      {field(kTypeNumeric, 7, 2), "1234.567", "1234.57"},
      {field(kTypeNumeric, 6, 2), "1234.567", "******"},
      {field(kTypeNumeric, 5, 0), "", "    0"},
      {field(kTypeNumeric, 6, 1), " -2.25", "  -2.3"},
      {field(kTypeNumeric, 4, 0), "****", "****"},
      {field(kTypeCharacter, 5), std::string("ab\0cd", 5), "ab   "},
      {field(kTypeCharacter, 3), "abcdef", "abc"},
      {field(kTypeDate, 8), "19860704", "19860704"},
      {field(kTypeDate, 8), "", "        "},
      {field(kTypeLogical, 1), "y", "Y"},
      {field(kTypeLogical, 1), "t", "T"},
      {field(kTypeLogical, 1), "YES", " "},
      {field(kTypeLogical, 1), "1", " "},
      // A number the formatter could only give in its exponent form is too large: asterisks.
      {field(kTypeNumeric, 19, 2), "99999999999999999999999", std::string(19, '*')},
      {field(kTypeNumeric, 19, 0), "123456789012345", "    123456789012345"},
  };
  for (const Case& c : cases) EXPECT_EQ(stored_value(c.row, c.value), c.stored) << c.value;
}

TEST(StoredValues, LossesAreCountedByKind) {
  // One counter runs through all the calls, so the totals also prove that the second and the last
  // call add nothing.
  ValueLosses losses;
  stored_value(field(kTypeCharacter, 3), "abcdef", &losses);
  stored_value(field(kTypeCharacter, 3), std::string("ab\0cdef", 7), &losses);  // cut at the NUL: no loss
  stored_value(field(kTypeNumeric, 6, 2), "1234.567", &losses);
  stored_value(field(kTypeNumeric, 19, 2), "1e30", &losses);
  stored_value(field(kTypeNumeric, 7, 2), "1234.567", &losses);
  EXPECT_EQ(losses.texts_cut, 1);
  EXPECT_EQ(losses.numbers_replaced, 2);
  common::TransferReport report;
  // No date was replaced, so the report has no line for that kind. The wording follows the count,
  // "1 text" against "2 numbers".
  note_losses(report, losses);
  EXPECT_EQ(report.notes, (std::vector<std::string>{"1 text cut to its field's width",
                                                     "2 numbers too large for their fields, stored as asterisks"}));
}

TEST(ImportedDates, OnlyCalendarDatesAreStored) {
  struct Case {
    const char* text;
    const char* stored;  // "" for the blank date
    int replaced;
  };
  // Blank text is a blank date and no loss, while text that is not a calendar date is stored blank
  // and counted. 1900 was not a leap year, so its 29 February is refused. A date without a year
  // takes the one passed in, so "1/5" becomes 20260105.
  const Case cases[] = {
      {"7/4/86", "19860704", 0},       {"12/25/1987", "19871225", 0}, {"02/29/1988", "19880229", 0},
      {"", "", 0},                     {"   ", "", 0},                {"02/30/1988", "", 1},
      {"02/29/1900", "", 1},           {"04/31/2001", "", 1},         {"00/00/0000", "", 1},
      {"abc", "", 1},                  {"13/01/2000", "", 1},         {"1/5", "20260105", 0},
  };
  for (const Case& c : cases) {
    ValueLosses losses;
    EXPECT_EQ(imported_date(c.text, 2026, &losses), c.stored) << c.text;
    EXPECT_EQ(losses.dates_replaced, c.replaced) << c.text;
  }
}

TEST(StoredValues, RecordsAreTheImportedFieldsAndSplitBack) {
  FieldTable t = table_named({"A", "B", "C"});
  // Assigning a whole row also replaces its name, flag and value, so ImportFlag and ValueText have
  // to be set after it.
  t.row(1) = field(kTypeCharacter, 3);
  t.row(2) = field(kTypeNumeric, 5, 1);
  t.row(2).ImportFlag = 0;
  t.row(3) = field(kTypeNumeric, 6, 2);
  t.row(1).ValueText = "xy";
  t.row(2).ValueText = "99";
  t.row(3).ValueText = "3.14159";
  // Widths 3 and 6 add up to 9; the 5 of the second row is left out because its flag is 0.
  EXPECT_EQ(record_length_of(t), 9);
  const std::string record = record_text(t);
  EXPECT_EQ(record, "xy   3.14");
  // The pieces come back with their padding, and storing them again must give the same record.
  split_record(t, record);
  EXPECT_EQ(t.row(1).ValueText, "xy ");
  EXPECT_EQ(t.row(3).ValueText, "  3.14");
  EXPECT_EQ(record_text(t), record);
}

}  // namespace
}  // namespace kv::import
