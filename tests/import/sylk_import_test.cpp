// Headless runs of KVIMPORT through the screens of a SYLK import (menu letter S): the option
// screen's snapshot, the databases that files of several shapes make, and the refusal of a file
// that is no SYLK file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Menu S, the drive/path screen, the file list, the options, Fields Adjust, the database name, the
// end screen, all as they come.
constexpr const char* kDefaultImport = "S{F10}{Enter}{F10}{F10}{Enter}{Enter}";

// Runs the whole import in a rig of its own, so nothing is left over from an earlier case, and
// hands back the new database. A failed name check does not end the run, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
DatabaseDump import_sylk(const std::string& bytes, const std::string& keys = kDefaultImport) {
  ImportRig rig(keys);
  rig.write_data("BOOK.SLK", bytes);
  rig.run();
  EXPECT_EQ(rig.shared.database_name, "BOOK");
  return rig.records("BOOK");
}

TEST(SylkImport, TheOptionScreenAndTheDatabaseOfAFileWithNames) {
  ImportRig rig(kDefaultImport);
  // A C record without Y stays on the row of the one before, so "Amount" is still in row 1. The
  // doubled semicolon stands for one: "South; far" is ten characters and sets the width of REGION.
  // 12.5 is stored as 12.50, hence N 5.2, and the last row has no Day cell, so that field is
  // blank.
  rig.write_data("BOOK.SLK",
                 "ID;PSALES\r\nF;DG0G9\r\nB;Y3;X3\r\nC;Y1;X1;K\"Region\"\r\nC;X2;K\"Amount\"\r\nC;X3;K\"Day\"\r\n"
                 "C;Y2;X1;K\"North\"\r\nC;X2;K12.5\r\nC;X3;K\"x\"\r\nC;Y3;X1;K\"South;; far\"\r\nC;X2;K3\r\nE\r\n");
  rig.run();
  const int options = rig.first_showing("File has fieldnames");
  // The index must be checked before the cast below: a negative one would turn into a huge size_t.
  ASSERT_GE(options, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(options)], "import/sylk_options"));
  const DatabaseDump dump = rig.records("BOOK");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"REGION C 10.0", "AMOUNT N 5.2", "DAY C 1.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"North     12.50x", "South; far 3.00 "}));
  // The name row is not counted: three rows in the file make two records.
  EXPECT_EQ(rig.shared.record_count, 2);
}

TEST(SylkImport, FilesOfEveryShapeGiveTheirRecords) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> fields;
    std::vector<std::string> records;
  };
  // The same small sheet that the next two cases write in another order and with other line ends,
  // so the three expect equal results.
  const std::string by_rows =
      "B;Y3;X2\r\nC;Y1;X1;K\"A\"\r\nC;X2;K\"B\"\r\nC;Y2;X1;K1\r\nC;X2;K\"p\"\r\n"
      "C;Y3;X1;K2\r\nC;X2;K\"q\"\r\nE\r\n";
  // In the shared value case row 4 takes 5 from R2;C1 and row 3 takes "p" from R2;C2. A row with
  // some cells holds 0.00 in an empty numeric field, but a row without cells stays blank there
  // too. Coordinates outside the sheet leave the position at row 2, column 1, so "b" and then "c"
  // replace "a".
  const Case cases[] = {
      {"row by row", by_rows, {"A N 4.2", "B C 1.0"}, {"1.00p", "2.00q"}},
      {"column by column",
       "B;Y3;X2\r\nC;Y1;X1;K\"A\"\r\nC;Y2;K1\r\nC;Y3;K2\r\nC;Y1;X2;K\"B\"\r\nC;Y2;K\"p\"\r\nC;Y3;K\"q\"\r\nE\r\n",
       {"A N 4.2", "B C 1.0"},
       {"1.00p", "2.00q"}},
      {"no bounds record, LF line ends (as LibreOffice writes it)",
       "ID;PCALCOOO32\nC;X1;Y1;K\"A\"\nC;X2;Y1;K\"B\"\nC;X1;Y2;K1\nC;X2;Y2;K\"p\"\nC;X1;Y3;K2\nC;X2;Y3;K\"q\"\nE\n",
       {"A N 4.2", "B C 1.0"},
       {"1.00p", "2.00q"}},
      {"a shared value takes the value of the cell it names",
       "B;Y4;X2\r\nC;Y1;X1;K\"A\"\r\nC;X2;K\"B\"\r\nC;Y2;X1;K5\r\nC;X2;K\"p\"\r\nC;Y3;X2;S;R2;C2\r\nC;Y4;X1;S;R2;"
       "C1\r\n",
       {"A N 4.2", "B C 1.0"},
       {"5.00p", "0.00p", "5.00 "}},  // an "N" field without a value holds 0
      {"a shared value naming the name row takes the name",
       "B;Y3;X2\r\nC;Y1;X1;K\"A\"\r\nC;X2;K\"B\"\r\nC;Y2;X1;K\"t\"\r\nC;X2;K\"u\"\r\nC;Y3;X2;S;R1;C1\r\n",
       {"A C 1.0", "B C 1.0"},
       {"tu", " A"}},
      {"a UTF-8 file comes in as code page 437",
       "B;Y2;X1\r\nC;Y1;X1;K\"T\"\r\nC;Y2;K\"Zo\xC3\xAB\"\r\n",
       {"T C 3.0"},
       {"Zo\x89"}},
      {"a number with its sign behind", "B;Y2;X1\r\nC;Y1;X1;K\"N\"\r\nC;Y2;K12-\r\n", {"N N 6.2"}, {"-12.00"}},
      {"rows without cells are blank records",
       "B;Y4;X1\r\nC;Y1;X1;K\"N\"\r\nC;Y2;K1\r\nC;Y4;K3\r\n",
       {"N N 4.2"},
       {"1.00", "    ", "3.00"}},
      {"coordinates of 0 and 10^9 keep the position",
       "B;Y2;X1\r\nC;Y1;X1;K\"A\"\r\nC;Y2;X1;K\"a\"\r\nC;Y0;X0;K\"b\"\r\nC;Y1000000000;X1000000000;K\"c\"\r\n",
       {"A C 1.0"},
       {"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DatabaseDump dump = import_sylk(c.bytes);
    EXPECT_EQ(dump.fields, c.fields);
    EXPECT_EQ(dump.records, c.records);
  }
}

TEST(SylkImport, AFileThatIsNoSylkFileIsRefusedAndTheOldDatabaseStaysCurrent) {
  ImportRig rig("S{F10}{Enter}{Enter}");
  // The length is given because the literal starts with a NUL; without it the string would be
  // empty.
  rig.write_data("BOOK.SLK", std::string("\x00\x01\x02\xff binary\x00 bytes", 17));
  rig.run();
  EXPECT_GE(rig.first_showing("C:BOOK.SLK is not a valid SLK file"), 0);
  // The refusal comes before a new database is made current, and the program still hands over to
  // KVMAIN.
  EXPECT_EQ(rig.shared.database_name, "OLD");
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
}

TEST(SylkImport, CellsBeyondColumn128AreLeftOutAndCounted) {
  // The file has four cells past column 128, two names and two values, while the message counts 2.
  std::string file = "B;Y2;X130\r\n";
  for (int x = 1; x <= 130; ++x) file += "C;Y1;X" + std::to_string(x) + ";K\"F" + std::to_string(x) + "\"\r\n";
  for (int x = 1; x <= 130; ++x) file += "C;Y2;X" + std::to_string(x) + ";K" + std::to_string(x) + "\r\n";
  ImportRig rig(kDefaultImport);
  rig.write_data("BOOK.SLK", file);
  rig.run();
  const DatabaseDump dump = rig.records("BOOK");
  ASSERT_EQ(dump.fields.size(), 128u);
  // 128 with two decimals is 128.00, six characters, hence N 6.2.
  EXPECT_EQ(dump.fields.back(), "F128 N 6.2");
  ASSERT_EQ(dump.records.size(), 1u);
  // If the cells beyond the limit were put into the last column instead of being dropped, the
  // record would end in 130.00.
  EXPECT_EQ(dump.records[0].substr(dump.records[0].size() - 6), "128.00") << "column 128 keeps its own value";
  EXPECT_GE(rig.first_showing("2 cells beyond column 128 left out"), 0);
}

TEST(SylkImport, HostileLinesImportWithoutFault) {
  // The long text has no closing quote, so the end of the line has to end it. Its 100000
  // characters are cut to 254, the width expected of the field.
  std::string file = "B;Y3;X1\r\nC;Y1;X1;K\"T\"\r\nC;Y2;K\"" + std::string(100000, 'x') + "\r\n";
  // The 13 bytes are counted out because the text holds a NUL, at which a plain literal would
  // stop.
  file += std::string("C;Y3;K\"a\0b\"\r\n", 13);
  const DatabaseDump dump = import_sylk(file);
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"T C 254.0"}));
  ASSERT_EQ(dump.records.size(), 2u);
  EXPECT_EQ(dump.records[0], std::string(254, 'x'));
  EXPECT_EQ(dump.records[1], "a" + std::string(253, ' ')) << "a text is stored up to a NUL";
}

}  // namespace
}  // namespace kv::test
