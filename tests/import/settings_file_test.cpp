// Import settings files read and written through the program's file table: the layout, the limits,
// and files that cannot be read.
#include <gtest/gtest.h>

#include <fstream>

#include "common/basic_files.h"
#include "import/settings_file.h"
#include "tests/support/temp_pc.h"

namespace kv::import {
namespace {

// Fixture that puts raw bytes on the temporary PC's drive C and reads them back through the
// program's own file table, so each test can compare the file's exact text with the state it loads
// into.
class SettingsFiles : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // read() runs; binary mode keeps each CR LF as written.
  void write(const std::string& bytes) { std::ofstream(pc.folder('C') / "KVIMPORT.S6A", std::ios::binary) << bytes; }
  bool read() { return read_settings_file(files, "C:\\KVIMPORT.S6A", state); }

  test::TempPc pc;
  // Built from pc's machine, so it must stay declared after pc: members are initialized in
  // declaration order.
  common::BasicFiles files{pc.machine()};
  ImportState state;
};

TEST_F(SettingsFiles, WrittenAndReadBack) {
  state.ImportOptions.HasFieldNames = 1;
  state.ImportOptions.DefaultDecimals = 3;
  state.ImportOptions.FieldSeparator = "";  // no separator is kept as 44
  FieldTable& t = state.FieldTable;
  // The tests set no width, so the 10 expected in both rows of the file comes from the table's
  // defaults.
  SetDefaultFieldTable(t, 0);
  t.FieldCount = 2;
  t.row(1).FieldName = "REGION";
  t.row(2).FieldName = "AMOUNT";
  t.row(2).ImportFlag = 0;
  t.row(2).FieldType = kTypeNumeric;
  t.row(2).Decimals = 2;
  write_settings_file(files, "C:\\KVIMPORT.S6A", "Monthly sales", state.ImportOptions, t);
  std::ifstream in(pc.folder('C') / "KVIMPORT.S6A", std::ios::binary);
  // The second line starts with the field count 2, HasFieldNames 1 and DefaultDecimals 3; its
  // sixth number is the separator's character code. In the field lines, 67 and 78 are the codes of
  // C and N.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Monthly sales\r\n2,1,3,0,0,44,0,0,0,0\r\n1,\"REGION\",67,10,0,0,0\r\n0,\"AMOUNT\",78,10,2,0,0\r\n");
  // Without a fresh state the checks below could pass on values left over from writing.
  ImportState fresh;
  state = fresh;
  ASSERT_TRUE(read());
  EXPECT_EQ(state.SettingsDescription, "Monthly sales");
  EXPECT_EQ(state.ImportOptions.FieldSeparator, ",");
  EXPECT_EQ(state.ImportOptions.DefaultDecimals, 3);
  EXPECT_EQ(state.FieldTable.FieldCount, 2);
  EXPECT_EQ(state.FieldTable.row(2).FieldName, "AMOUNT");
  EXPECT_EQ(state.FieldTable.row(2).ImportFlag, 0);
  EXPECT_EQ(state.FieldTable.row(3).FieldName, "FIELD3");  // rows past the file's are reset
}

TEST_F(SettingsFiles, AFieldCountAbove128LoadsTheFirst128Rows) {
  std::string bytes = "Wide\r\n200,1,2,1,10,9,0,0,0,0\r\n";
  for (int n = 1; n <= 200; ++n) bytes += "1,\"F" + std::to_string(n) + "\",78,5,1,0,0\r\n";
  write(bytes);
  ASSERT_TRUE(read());
  EXPECT_EQ(state.FieldTable.FieldCount, 128);
  EXPECT_EQ(state.FieldTable.row(128).FieldName, "F128");
  // The sixth number, 9, is the code of a tab.
  EXPECT_EQ(state.ImportOptions.FieldSeparator, "\t");
}

TEST_F(SettingsFiles, AFileThatCannotBeReadChangesNothing) {
  const std::string bad[] = {
      "Short\r\n1,1,2,1,10,44,0,0,0,0\r\n",                             // the field line is missing
      "Text\r\n1,1,2,1,10,44,0,0,0,0\r\n1,\"A\",C,10,0,0,0\r\n",        // a letter for the type code
      "Type\r\n1,1,2,1,10,44,0,0,0,0\r\n1,\"A\",88,10,0,0,0\r\n",       // not a field type
      "Width\r\n1,1,2,1,10,44,0,0,0,0\r\n1,\"A\",67,300,0,0,0\r\n",     // wider than a field can be
      "Decimals\r\n1,1,20,1,10,44,0,0,0,0\r\n1,\"A\",67,10,0,0,0\r\n",  // 20 default decimals
  };
  state.FieldTable.FieldCount = 5;
  state.FieldTable.row(1).FieldName = "KEPT";
  state.SettingsDescription = "before";
  // The state is not reset between the texts, so anything a refused file left behind would show
  // here.
  for (const std::string& bytes : bad) {
    write(bytes);
    EXPECT_FALSE(read()) << bytes;
    EXPECT_EQ(state.FieldTable.FieldCount, 5) << bytes;
    EXPECT_EQ(state.FieldTable.row(1).FieldName, "KEPT") << bytes;
    EXPECT_EQ(state.SettingsDescription, "before") << bytes;
    // A refused file must not keep file number 1 open.
    EXPECT_FALSE(files.is_open(1)) << bytes;
  }
  // A missing file is reported by the same false result.
  std::filesystem::remove(pc.folder('C') / "KVIMPORT.S6A");
  EXPECT_FALSE(read());
}

}  // namespace
}  // namespace kv::import
