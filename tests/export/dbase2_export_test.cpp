// Headless runs of KVEXPORT writing dBase II files (menu letter D): the proposed name, the header
// and records byte for byte, the deleted marks by the range mode, dates as ten characters, and the
// 32-field limit with the fields left out named on the Transfer Complete screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "tests/export/export_rig.h"
#include "tests/formats/dbase2_files.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

using namespace std::string_literals;

// Menu D, the proposed name, the Range screen, every field selected, field selection accepted.
constexpr const char* kAllRecords = "D{Enter}{F10}{F3}{F10}{Enter}";

// The date is 8 characters here but 10 in the export, so a record of 24 data bytes grows to 26, or
// 27 with the flag.
const std::vector<FieldSpec> kCustomer = {
    {"NAME", 'C', 8}, {"AMOUNT", 'N', 7, 2}, {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1}};
// The rows include a blank date, a blank logical and an amount that fills its field, the values
// most likely to shift a column.
const std::vector<Row> kCustomerRows = {
    {"Ada", "  12.50", "19860315", "T"}, {"Bob", "   3.00", "        ", "F"}, {"Cy", "-100.25", "20261224", " "}};

// The header the rig's clock (23 December 2026) gives.
std::string rig_header(int count, int record_length, const std::vector<std::string>& descriptors) {
  // The date bytes are month, day and year: 0x0c, 0x17, 0x1a is 12, 23, 26.
  return dbase2_header(count, record_length, descriptors, true, "\x0c\x17\x1a");
}

TEST(Dbase2Export, WritesHeaderDescriptorsAndRecordsWithTheProposedName) {
  ExportRig rig(kAllRecords);
  rig.Build("CUSTOMER", kCustomer, kCustomerRows, {2});
  rig.Open("CUSTOMER");
  rig.Run();
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "export/dbase2_file_dialog"));
  // Dates and logicals become type C. The blank date keeps its dashes, "  -  -    ", so it still
  // fills ten characters.
  const std::string expected =
      rig_header(3, 27,
                 {dbase2_descriptor("NAME", 'C', 8, 0), dbase2_descriptor("AMOUNT", 'N', 7, 2),
                  dbase2_descriptor("SINCE", 'C', 10, 0), dbase2_descriptor("ACTIVE", 'C', 1, 0)}) +
      " Ada       12.5003-15-1986T" + "*Bob        3.00  -  -    F" + " Cy      -100.2512-24-2026 ";
  // The proposed name is DB2 followed by the first five letters of the database name, which keeps
  // it within eight.
  EXPECT_EQ(rig.Output("DB2CUSTO.DBF"), expected);
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(Dbase2Export, DeletedRecordsFollowTheRangeMode) {
  struct Case {
    const char* what;
    std::string range_keys;
    int count;
    std::string records;
  } cases[] = {
      {"mode All: the deleted record with its mark", "{F10}", 3, " Ada*Bob Cy "},
      {"mode Not deleted: left out, and not counted", "N{F10}", 2, " Ada Cy "},
      {"mode Deleted: only it", "D{F10}", 1, "*Bob"},
  };
  // The mode letter goes in on the Range screen, so its keys stand between the file dialog and the
  // field selection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRig rig("D{Enter}" + c.range_keys + "{F3}{F10}{Enter}");
    rig.Build("PEOPLE", {{"NAME", 'C', 3}}, {{"Ada"}, {"Bob"}, {"Cy"}}, {2});
    rig.Open("PEOPLE");
    rig.Run();
    // The header must count the records the mode lets through (3, 2 or 1) and not those in the
    // database.
    EXPECT_EQ(rig.Output("DB2PEOPL.DBF"), rig_header(c.count, 4, {dbase2_descriptor("NAME", 'C', 3, 0)}) + c.records);
  }
}

TEST(Dbase2Export, EscDuringTheTransferKeepsTheRecordsWrittenAndSaysTheHeaderCountsMore) {
  // The first two status checks find other keys (discarded); the third finds Esc.
  ExportRig rig("D{Enter}{F10}{F3}{F10}{Poll}x{Poll}y{Poll}{Esc}{Enter}");
  rig.Build("PEOPLE", {{"NAME", 'C', 3}}, {{"Ada"}, {"Bob"}, {"Cy"}, {"Di"}, {"Ed"}});
  rig.Open("PEOPLE");
  rig.Run();
  // The count of 5 goes out before the records and is not corrected after Esc, so the file ends
  // after two records of 4 bytes.
  EXPECT_EQ(rig.Output("DB2PEOPL.DBF"), rig_header(5, 4, {dbase2_descriptor("NAME", 'C', 3, 0)}) + " Ada Bob");
  EXPECT_NE(rig.snapshots().back().find("The file's header counts 5 records; 2 were written."), std::string::npos)
      << rig.snapshots().back();
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(Dbase2Export, FortyFieldsWriteTheFirst32AndTheCompleteScreenNamesTheOthers) {
  std::vector<FieldSpec> fields;
  Row row;
  for (int i = 1; i <= 40; ++i) {
    fields.push_back({"FIELD" + std::to_string(i), 'C', 2});
    row.push_back(std::to_string(i % 100));
  }
  ExportRig rig(kAllRecords);
  rig.Build("WIDE", fields, {row});
  rig.Open("WIDE");
  rig.Run();
  const std::string out = rig.Output("DB2WIDE.DBF");
  // 521 is 8 header bytes, 32 descriptors of 16 and one closing byte; the single record adds 65,
  // with no marker after it.
  ASSERT_EQ(out.size(), 521u + 65u);
  EXPECT_EQ(static_cast<uint8_t>(out[6]), 65);  // 1 + 32 x 2
  // Descriptor 32 starts at 8 + 31 x 16 = 504. The s suffix keeps the NUL in the compared text.
  EXPECT_EQ(out.substr(8 + 31 * 16, 8), "FIELD32\0"s);
  EXPECT_EQ(out[520], '\x0d');
  // Field 32 starts at 1 + 31 x 2 = 63 within the record. Each value is its field's number, so
  // "32" shows that the right field came last.
  EXPECT_EQ(out.substr(521 + 63), "32");
  ASSERT_FALSE(rig.snapshots().empty());
  EXPECT_TRUE(matches_golden(rig.snapshots().back(), "export/dbase2_fields_left_out"));
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(Dbase2Export, MemoTextsGoIntoFieldsOf255AndTheCutOnesAreCounted) {
  // F3 selects NAME, Down + Enter the memo field.
  ExportRig rig("D{Enter}{F10}{F3}{Down}{Enter}{F10}{Enter}");
  pc::Machine& pc = rig.pc();
  int16_t s = -1;
  // The memo texts are written before the database is built, because its records need the block
  // references that WriteMemo leaves in blocks.
  client::CreateMemoFile(pc, s, "C:\\DATA\\NOTES.DBT");
  client::OpenMemoFile(pc, s, 1, "C:\\DATA\\NOTES.DBT");
  uint16_t buffer = 0;
  client::far_allocate(pc, buffer, 4096);
  client::SetMemoBuffer(pc, s, 1, buffer);
  std::vector<std::string> blocks;
  for (const std::string& text : {std::string("Call on Mondays"), std::string(300, 'x')}) {
    // Two 0x1a bytes end the text in the memo buffer.
    client::copy_to_far(pc, buffer, 0, text + "\x1a\x1a" + std::string(1, '\0'));
    blocks.emplace_back(10, ' ');
    client::WriteMemo(pc, s, 1, blocks.back());
  }
  client::CloseMemoFile(pc, s, 1);
  client::far_free(pc, buffer);
  ASSERT_EQ(s, 0);
  rig.Build("NOTES", {{"NAME", 'C', 3}, {"NOTE", 'M', 10}}, {{"Ann", blocks[0]}, {"Bob", blocks[1]}});
  rig.Open("NOTES");
  rig.Run();
  const std::string out = rig.Output("DB2NOTES.DBF");
  // The descriptor area stays 521 bytes even with two fields; each record is 1 + 3 + 255 = 259.
  ASSERT_EQ(out.size(), 521u + 2 * 259);
  EXPECT_EQ(out.substr(8 + 16, 16), dbase2_descriptor("NOTE", 'C', 255, 0));
  // The 15-character text is filled with 240 blanks to 255, while the one of 300 loses 45 and is
  // the only one counted as cut.
  EXPECT_EQ(out.substr(521), " AnnCall on Mondays" + std::string(240, ' ') + " Bob" + std::string(255, 'x'));
  EXPECT_NE(rig.snapshots().back().find("Memo field NOTE: 1 text cut to 255 characters."), std::string::npos)
      << rig.snapshots().back();
}

}  // namespace
}  // namespace kv::test
