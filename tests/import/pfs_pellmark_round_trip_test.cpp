// Databases exported by KVEXPORT as Pellmark II databases and PFS files, imported back by KVIMPORT:
// the same field names and values, dates included, through forms of several pages, items split
// across blocks, runs and records of 4,000 bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_utils.h"
#include "tests/export/export_samples.h"
#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

// The files `names` of the export's data folder, copied into the import's.
void copy_files(const ExportRig& from, const ImportRig& to, const std::vector<std::string>& names) {
  for (const std::string& name : names) to.write_data(name, from.Output(name));
}

// Each record of `dump` cut at its fields' widths, trailing blanks removed.
std::vector<Row> values_of(const DatabaseDump& dump) {
  std::vector<size_t> widths;
  for (const std::string& f : dump.fields) widths.push_back(std::stoul(f.substr(f.rfind(' ', f.rfind('.')) + 1)));
  std::vector<Row> rows;
  for (const std::string& record : dump.records) {
    Row row;
    size_t at = 0;
    for (size_t w : widths) {
      row.push_back(common::trim_right(record.substr(at, w)));
      at += w;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> names_of(const DatabaseDump& dump) {
  std::vector<std::string> names;
  for (const std::string& f : dump.fields) names.push_back(f.substr(0, f.find(' ')));
  return names;
}

// The people rows as the import gives them back: numbers and dates as they are stored.
std::vector<Row> stored_people(int count) {
  std::vector<Row> rows = PeopleRows(count);
  for (Row& r : rows) r[2] = common::trim(r[2]);
  return rows;
}

// The import editor's keys that make field 4 a date, then F10.
const char* const kFourthIsDate = "{Down}{Down}{Down}{Tab}{Tab}D{Enter}{F10}";

TEST(RoundTrip, PellmarkDatabaseComesBackWithItsNamesAndValues) {
  ExportRig out("A{Enter}{F10}{F3}{F10}{Enter}");
  out.Build("PEOPLE", kPeople, PeopleRows(40));
  out.Open("PEOPLE");
  out.Run();
  ImportRig in(std::string("AB{F10}{Enter}") + kFourthIsDate + "{Enter}{Enter}");
  copy_files(out, in, {"PEOPLEHD.DTA", "PEOPLEIX.DTA", "PEOPLEDR.DTA"});
  in.run();
  const DatabaseDump dump = in.records("PEOPLE");
  EXPECT_EQ(names_of(dump), (std::vector<std::string>{"NAME", "CITY", "AGE", "BORN", "PAID"}));
  std::vector<Row> expected = PeopleRows(40);
  for (Row& r : expected) r[2] = common::trim_right(std::string(5 - r[2].size(), ' ') + r[2]);
  EXPECT_EQ(values_of(dump), expected);
}

TEST(RoundTrip, PfsFileComesBackWithItsNamesAndValues) {
  ExportRig out("P{Enter}{F10}{F3}{F10}{Enter}");
  out.Build("PEOPLE", kPeople, PeopleRows(40));
  out.Open("PEOPLE");
  out.Run();
  ImportRig in(std::string("P{F10}{Enter}") + kFourthIsDate + "{Enter}{Enter}");
  copy_files(out, in, {"PEOPLE"});
  in.run();
  const DatabaseDump dump = in.records("PEOPLE");
  EXPECT_EQ(names_of(dump), (std::vector<std::string>{"NAME", "CITY", "AGE", "BORN", "PAID"}));
  EXPECT_EQ(values_of(dump), stored_people(40));
}

TEST(RoundTrip, PfsPagesSplitItemsRunsAndRecordsOf4000Bytes) {
  // 16 fields of 250: records of 4,000 bytes, four form lines a field, so four pages of form.
  std::vector<FieldSpec> fields;
  Row row;
  for (int i = 1; i <= 16; ++i) {
    fields.push_back({"TEXT" + std::to_string(i), 'C', 250});
    row.push_back(i % 2 ? std::string(249, '-') + std::to_string(i % 10) : "a  b    c" + std::string(200, '.') + "z");
  }
  ExportRig out("P{Enter}{F10}{F3}{F10}{Enter}");
  out.Build("LONG", fields, {row, row, row});
  out.Open("LONG");
  out.Run();
  ImportRig in("P{F10}{Enter}{F10}{Enter}{Enter}");
  copy_files(out, in, {"LONG"});
  in.run();
  const DatabaseDump dump = in.records("LONG");
  ASSERT_EQ(dump.fields.size(), 16u);
  EXPECT_EQ(dump.fields[15], "TEXT16 C 210.0");
  EXPECT_EQ(values_of(dump), (std::vector<Row>{row, row, row}));
}

}  // namespace
}  // namespace kv::test
