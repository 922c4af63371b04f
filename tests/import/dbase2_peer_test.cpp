// dBase II files between this package and SheetJS (the npm package xlsx, tests/peers):
//   - the public dBase II sample imports with the values SheetJS reads from it, cell by cell;
//   - a file KVEXPORT writes is read by SheetJS with the database's values (SheetJS shows no
//     record marked deleted);
//   - and KVIMPORT reads it back into the same records (the round trip, which needs no peer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/basic_numbers.h"
#include "common/text_utils.h"
#include "tests/export/export_rig.h"
#include "tests/import/import_rig.h"
#include "tests/peers/dbase2_sheetjs.h"

namespace kv::test {
namespace {

const std::filesystem::path kSample =
    std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "infused__dbf/spec/fixtures/dbase_02.dbf";

struct FieldOf {
  std::string name;
  char type;
  size_t width;
};

// "NAME C 10.0" lines of a dump.
std::vector<FieldOf> fields_of(const DatabaseDump& dump) {
  std::vector<FieldOf> fields;
  for (const std::string& f : dump.fields) {
    const size_t blank = f.find(' ');
    fields.push_back({f.substr(0, blank), f[blank + 1], std::stoul(f.substr(blank + 3))});
  }
  return fields;
}

TEST(Dbase2Peer, PublicSampleImportsWithTheValuesSheetJsReads) {
  KV_REQUIRE_SHEETJS();
  const std::vector<std::string> peer = sheetjs_lines(kSample);
  // SheetJS: the names line and the header's nine records.
  ASSERT_EQ(peer.size(), 10u);
  EXPECT_EQ(
      peer[0],
      "EMP:NMBR\tLAST\tFIRST\tADDR\tCITY\tZIP:CODE\tPHONE\tSSN\tHIREDATE\tTERMDATE\tCLASS\tDEPT\tPAYRATE\tSTART:PAY");
  EXPECT_EQ(peer[5],
            "7\tThomas\tDale\t3737ekdmvljvlrf\tlhefkjefwf\t30393-8393\t983-9383\t838-38-3828\t38/28/28\t\t383\t838"
            "\t3838.383\t3838.383");

  ImportRig rig("D{F10}EMP{Enter}{F10}{Enter}{Enter}");
  std::filesystem::copy_file(kSample, rig.data_folder() / "EMP.DBF");
  rig.run();
  const DatabaseDump dump = rig.records("EMPA");
  ASSERT_EQ(dump.records.size() + 1, peer.size());
  const std::vector<FieldOf> fields = fields_of(dump);
  const std::vector<std::string> names = sheetjs_cells(peer[0]);
  ASSERT_EQ(names.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string name = names[i];
    std::replace(name.begin(), name.end(), ':', '_');
    EXPECT_EQ(fields[i].name, name);
  }
  for (size_t r = 0; r < dump.records.size(); ++r) {
    const std::vector<std::string> cells = sheetjs_cells(peer[r + 1]);
    size_t at = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(r + 1) + ", " + fields[i].name);
      const std::string ours = common::trim(dump.records[r].substr(at, fields[i].width));
      const std::string theirs = common::trim(i < cells.size() ? cells[i] : "");
      at += fields[i].width;
      if (fields[i].type == 'N') {
        EXPECT_DOUBLE_EQ(common::val(ours), common::val(theirs));  // SheetJS leaves a zero out now and then
      } else {
        EXPECT_EQ(ours, theirs);
      }
    }
  }
}

// PEOPLE (a deleted second record among three) exported as dBase II by KVEXPORT, mode All.
std::string exported_people() {
  const std::vector<FieldSpec> fields = {
      {"NAME", 'C', 12}, {"AMOUNT", 'N', 9, 2}, {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1}, {"QTY", 'N', 4}};
  const std::vector<Row> rows = {{"Ada Lovelace", "  1234.50", "18151210", "T", "  12"},
                                 {"Deleted one ", "     1.00", "19860315", "F", "   1"},
                                 {"Zoe", "    -0.25", "        ", " ", "-999"}};
  ExportRig out("D{Enter}{F10}{F3}{F10}{Enter}");
  out.Build("PEOPLE", fields, rows, {2});
  out.Open("PEOPLE");
  out.Run();
  EXPECT_EQ(out.main_menu_starts, 1);
  return out.Output("DB2PEOPL.DBF");
}

TEST(Dbase2Peer, ExportedFileIsReadBySheetJsWithTheDatabasesValues) {
  KV_REQUIRE_SHEETJS();
  const std::string written = exported_people();
  ASSERT_FALSE(written.empty());
  TempDir work;
  std::ofstream(work.path() / "DB2PEOPL.DBF", std::ios::binary) << written;
  // SheetJS shows no record marked deleted.
  EXPECT_EQ(sheetjs_lines(work.path() / "DB2PEOPL.DBF"),
            (std::vector<std::string>{"NAME\tAMOUNT\tSINCE\tACTIVE\tQTY", "Ada Lovelace\t1234.5\t12-10-1815\tT\t12",
                                      "Zoe\t-0.25\t  -  -\t\t-999"}));
}

TEST(Dbase2RoundTrip, ExportedFileImportsBackTheSameRecords) {
  const std::string written = exported_people();
  ASSERT_FALSE(written.empty());
  ImportRig back("D{F10}DB2PEOPL{Enter}{F10}{Enter}{Enter}");
  back.write_data("DB2PEOPL.DBF", written);
  back.run();
  const DatabaseDump dump = back.records("DB2PEOPM");
  // Dates come back as the texts they were written as (a blank one without its leading blanks, as
  // every text of a dBase II record is read), the deleted record like the others.
  EXPECT_EQ(dump.fields,
            (std::vector<std::string>{"NAME C 12.0", "AMOUNT N 9.2", "SINCE C 10.0", "ACTIVE C 1.0", "QTY N 4.0"}));
  EXPECT_EQ(dump.records,
            (std::vector<std::string>{"Ada Lovelace  1234.5012-10-1815T  12", "Deleted one      1.0003-15-1986F   1",
                                      "Zoe             -0.25-  -       -999"}));
  EXPECT_EQ(back.shared.database_name, "DB2PEOPM");
}

}  // namespace
}  // namespace kv::test
