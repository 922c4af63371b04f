// SYLK and DIF files through both real programs: a database exported by KVEXPORT and the file
// imported again by KVIMPORT gives the same rows (names from row 1 of the SYLK file, from the names
// tuple of the DIF file), also for texts with double quotes and semicolons. And the public sample
// files written by Excel, Quattro Pro and WPS import with their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/text_utils.h"
#include "tests/export/export_samples.h"
#include "tests/import/import_rig.h"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 12}, {"CITY", 'C', 8}, {"AGE", 'N', 5, 1}, {"BORN", 'D', 8}, {"PAID", 'L', 1}};
const std::vector<Row> kRows = {
    {"Say \"hi\"", "Oslo", "20.5", "19860704", "T"},
    {"a;b", "Rome", "-3.0", "20001231", "F"},
    {"x\"\";y", "", "234.5", "19991009", "T"},
};

// The values of a dumped record, cut at the dumped fields' widths and trimmed.
std::vector<std::string> values_of(const DatabaseDump& dump, const std::string& record) {
  std::vector<std::string> values;
  size_t at = 0;
  for (const std::string& field : dump.fields) {
    const size_t first = field.find(' ', field.find(' ') + 1) + 1;
    const size_t width = std::stoul(field.substr(first, field.find('.', first) - first));
    values.push_back(common::trim(record.substr(at, width)));
    at += width;
  }
  return values;
}

struct Way {
  const char* format;
  std::string export_keys;
  std::string extension;
  char letter;
};

TEST(SylkDifRoundTrip, AnExportedDatabaseImportsBackWithTheSameRows) {
  const Way ways[] = {{"SYLK", "S{Enter}{F10}{F3}{F10}{Enter}", ".SLK", 'S'},
                      {"DIF", "V{Enter}{F10}{F3}{F10}{Enter}", ".DIF", 'V'}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.format);
    ExportRig out(w.export_keys);
    out.Build("PEOPLE", kFields, kRows);
    out.Open("PEOPLE");
    out.Run();
    const std::string file = out.Output("PEOPLE" + w.extension);
    ASSERT_FALSE(file.empty());
    // Import with the defaults, then BORN made a date and PAID a logical field in Fields Adjust.
    ImportRig in(std::string(1, w.letter) +
                 "{F10}{Enter}{F10}{Down}{Down}{Down}{Tab}{Tab}D{Enter}{Tab}{Tab}L{Enter}{F10}{Enter}{Enter}");
    in.write_data("PEOPLE" + w.extension, file);
    in.run();
    const DatabaseDump dump = in.records("PEOPLE");
    ASSERT_EQ(dump.fields.size(), 5u);
    EXPECT_EQ(dump.fields[0], "NAME C 8.0");
    EXPECT_EQ(dump.fields[2], "AGE N 6.2");
    EXPECT_EQ(dump.fields[3], "BORN D 8.0");
    EXPECT_EQ(dump.fields[4], "PAID L 1.0");
    ASSERT_EQ(dump.records.size(), kRows.size());
    for (size_t r = 0; r < kRows.size(); ++r) {
      std::vector<std::string> expected = kRows[r];
      expected[2] = std::to_string(std::stod(expected[2]));
      expected[2] = expected[2].substr(0, expected[2].find('.') + 3);  // two decimals
      EXPECT_EQ(values_of(dump, dump.records[r]), expected);
    }
  }
}

// The same 4 x 4 sheet as Excel and Quattro Pro write it: numbers 1 2 3, booleans, texts and a date
// (Excel writes the date of its DIF file as the number text 2/19/14, whose value is 2; its SYLK file
// places the date cell by a format record and ends its lines with CR alone).
TEST(SylkDifRoundTrip, PublicSampleFilesImportWithTheirValues) {
  struct Case {
    const char* file;
    char letter;
    std::vector<std::string> fields;
    std::vector<std::string> records;
  };
  // A text anywhere in a column makes it "C" (row 4 holds "qux" in column 3).
  const Case cases[] = {
      {"write.slk",
       'S',
       {"FIELD1 C 4.0", "FIELD2 C 5.0", "FIELD3 C 16.0", "FIELD4 C 7.0"},
       {"1   2    3                      ", "TRUEFALSE                sheetjs", "foo bar  41689.60416666670.3    ",
        "baz      qux                    "}},
      {"artifacts/quattro/write_.slk",
       'S',
       {"FIELD1 C 3.0", "FIELD2 C 3.0", "FIELD3 C 5.0", "FIELD4 C 7.0"},
       {"1  2  3           ", "1          sheetjs", "foobar416890.3    ", "baz   qux         "}},
      {"write.dif",
       'V',
       {"FIELD1 C 3.0", "FIELD2 C 3.0", "FIELD3 C 3.0", "FIELD4 C 7.0"},
       {"1  2  3         ", "1  0     sheetjs", "foobar2  0.3    ", "baz   qux       "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Without names: every row is a record.
    ImportRig rig(std::string(1, c.letter) + "{F10}{Enter}N{F10}{F10}{Enter}{Enter}");
    const std::vector<uint8_t> bytes =
        file_bytes(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "SheetJS__test_files" / c.file);
    rig.write_data(std::string("SAMPLE.") + (c.letter == 'S' ? "SLK" : "DIF"), std::string(bytes.begin(), bytes.end()));
    rig.run();
    const DatabaseDump dump = rig.records("SAMPLE");
    EXPECT_EQ(dump.fields, c.fields);
    EXPECT_EQ(dump.records, c.records);
  }
}

}  // namespace
}  // namespace kv::test
