// Headless runs of KVIMPORT through the screens of a DIF import (menu letter V): the option screen's
// snapshot, the databases that files of several shapes make, and the numbered error of every
// structural fault, after which the records already written stay in the new database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Menu V, the drive/path screen, the file list, the options, Fields Adjust, the database name, the
// end screen, all as they come.
constexpr const char* kDefaultImport = "V{F10}{Enter}{F10}{F10}{Enter}{Enter}";

// Lines joined with CR LF, each one ended.
std::string dif(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view l : lines) (out += l) += "\r\n";
  return out;
}

std::string header(std::string_view vectors, std::string_view tuples) {
  return dif({"TABLE", "0,1", "\"\"", "VECTORS", vectors, "\"\"", "TUPLES", tuples, "\"\"", "DATA", "0,0", "\"\""});
}

const std::string kBot = dif({"-1,0", "BOT"});
const std::string kEod = dif({"-1,0", "EOD"});

std::string text(std::string_view t) { return dif({"1,0", "\"" + std::string(t) + "\""}); }
std::string number(std::string_view n) { return dif({"0," + std::string(n), "V"}); }

TEST(DifImport, TheOptionScreenAndTheDatabaseOfAFileWithNames) {
  ImportRig rig(kDefaultImport);
  rig.write_data("BOOK.DIF", header("0,3", "0,3") + kBot + text("Region") + text("Amount") + text("Paid") + kBot +
                                 text("North") + number("12.5") + number("1") + kBot + text("Say \"\"hi\"\"") +
                                 text("12.50") + number("0") + kEod);
  rig.run();
  const int options = rig.first_showing("File has field names");
  ASSERT_GE(options, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(options)], "import/dif_options"));
  const DatabaseDump dump = rig.records("BOOK");
  // A text in a column of numbers makes it "C"; the others keep their numbers.
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"REGION C 8.0", "AMOUNT C 5.0", "PAID N 4.2"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"North   12.5 1.00", "Say \"hi\"12.500.00"}));
}

TEST(DifImport, ValuesByFieldTypeAfterFieldsAdjust) {
  // Fields Adjust: column 2 becomes "N", column 3 "L", column 4 "D".
  ImportRig rig(
      "V{F10}{Enter}{F10}{Down}{Tab}{Tab}N{Enter}{Down}{BackTab}L{Enter}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  rig.write_data("BOOK.DIF", header("0,4", "0,3") + kBot + text("T") + text("N") + text("L") + text("D") + kBot +
                                 text("a") + text("12.50") + number("0") + text("7/4/86") + kBot + text("b") +
                                 number("3") + number("1") + number("5") + kEod);
  rig.run();
  const DatabaseDump dump = rig.records("BOOK");
  ASSERT_EQ(dump.fields.size(), 4u);
  EXPECT_EQ(dump.fields[1].substr(0, 4), "N N ");
  ASSERT_EQ(dump.records.size(), 2u);
  const auto tail = [](const std::string& r) { return r.substr(1); };
  EXPECT_EQ(tail(dump.records[0]), "12.50N19860704") << "a text number, a zero, a date text";
  EXPECT_EQ(tail(dump.records[1]), " 3.00Y        ") << "a number is no date";
}

TEST(DifImport, SizeItemsGiveTheWidthsAndTheNamesTupleWinsOverLabels) {
  ImportRig rig(kDefaultImport);
  rig.write_data("BOOK.DIF", dif({"TABLE", "0,1", "\"\"", "VECTORS", "0,3", "\"\"", "LABEL", "1,1", "\"Label one\"",
                                  "LABEL", "3,1", "\"Label three\"", "SIZE", "2,6", "\"\"", "DATA", "0,0", "\"\""}) +
                                 kBot + text("First") + text("") + text("") + kBot + text("aaaaaaaaaaaaaaa") +
                                 text("b") + text("c") + kEod);
  rig.run();
  const DatabaseDump dump = rig.records("BOOK");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"FIRST C 10.0", "FIELD2 C 6.0", "LABEL_THRE C 10.0"}));
}

TEST(DifImport, CountsSwappedAsSheetJsAndExcelWriteThemStillGiveEveryRow) {
  // SheetJS writes the number of tuples under VECTORS and the number of vectors under TUPLES.
  const DatabaseDump dump_file = [] {
    ImportRig rig(kDefaultImport);
    rig.write_data("BOOK.DIF", header("0,4", "0,2") + kBot + text("A") + text("B") + kBot + text("x") + number("1") +
                                   kBot + text("y") + number("2") + kBot + text("z") + number("3") + kEod);
    rig.run();
    return rig.records("BOOK");
  }();
  EXPECT_EQ(dump_file.fields, (std::vector<std::string>{"A C 1.0", "B N 4.2"}));
  EXPECT_EQ(dump_file.records, (std::vector<std::string>{"x1.00", "y2.00", "z3.00"}));
}

TEST(DifImport, AHeaderWithoutVectorsCountsTheFirstTupleAndUtf8ComesInAs437) {
  ImportRig rig(kDefaultImport);
  rig.write_data("BOOK.DIF", dif({"TABLE", "0,1", "\"\"", "DATA", "0,0", "\"\""}) + kBot + text("A") + text("B") +
                                 kBot + text("x") + text("Zo\xC3\xAB") + kEod);
  rig.run();
  EXPECT_EQ(rig.records("BOOK").records, (std::vector<std::string>{"xZo\x89"}));
}

TEST(DifImport, EveryStructuralFaultShowsItsNumberAndKeepsTheRecordsWritten) {
  struct Case {
    std::string bytes;
    std::string line;    // after "C:BOOK.DIF is not a valid DIF file   "
    size_t records = 0;  // in BOOK when the fault came during the transfer
    std::string keys = "V{F10}{Enter}{Enter}";
  };
  const std::string names = kBot + text("A");
  const Case cases[] = {
      {"", "{Err: 1: }"},
      {dif({"VECTORS", "0,1", "\"\""}), "{Err: 2:VECTORS }"},
      {dif({"TABLE", "0,2", "\"t\""}), "{Err: 3:TABLE }"},
      {dif({"TABLE", "0,1", "\"t\""}), "{Err: 4:t }"},
      {dif({"TABLE", "0,1", "\"t\"", "VECTORS"}), "{Err: 5:VECTORS }"},
      {dif({"TABLE", "0,1", "\"t\"", "VECTORS", "0,1"}), "{Err: 6:VECTORS }"},
      {header("0,1", "0,1") + text("A") + kEod, "{Err: 21:A }", 0, kDefaultImport},
      {header("0,1", "0,1") + dif({"-1,0", "XYZ"}), "{Err: 21:XYZ }", 0, kDefaultImport},
      // not examined: the names tuple and the data tuples are checked as the transfer reads them
      {header("0,1", "0,1") + text("A"), "{Err: 8:A }", 0, "V{F10}{Enter}{Down}N{F10}{Enter}"},
      {header("0,1", "0,3") + names + kBot + text("x") + kBot + text("y") + dif({"-1,0", "BAD"}), "{Err: 9:BAD }", 2,
       "V{F10}{Enter}{Down}N{F10}{F10}{Enter}{Enter}"},
      {dif({"TABLE", "0,1", "\"\"", "VECTORS", "0,1", "\"\"", "SIZE", "2,5", "\"\"", "DATA", "0,0", "\"\""}),
       "{Err: 14: }", 0, kDefaultImport},
      {dif({"TABLE", "0,1", "\"\"", "VECTORS", "0,1", "\"\"", "SIZE", "1,0", "\"\"", "DATA", "0,0", "\"\""}),
       "{Err: 15: }", 0, kDefaultImport},
      {dif({"TABLE", "0,1", "\"\"", "VECTORS", "0,1", "\"\"", "LABEL", "2,1", "\"x\"", "DATA", "0,0", "\"\""}),
       "{Err: 19:x }", 0, kDefaultImport},
      {dif({"TABLE", "0,1", "\"\"", "VECTORS", "0,1", "\"\"", "LABEL", "1,0", "\"x\"", "DATA", "0,0", "\"\""}),
       "{Err: 20:x }", 0, kDefaultImport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ImportRig rig(c.keys);
    rig.write_data("BOOK.DIF", c.bytes);
    rig.run();
    const int shown = rig.first_showing("C:BOOK.DIF is not a valid DIF file   " + c.line);
    ASSERT_GE(shown, 0);
    EXPECT_NE(rig.snapshots()[static_cast<size_t>(shown)].find("Press Enter to Continue"), std::string::npos);
    EXPECT_EQ(rig.shared.database_name, "OLD");
    if (c.records > 0) {
      EXPECT_EQ(rig.records("BOOK").records.size(), c.records);
    }
  }
}

}  // namespace
}  // namespace kv::test
