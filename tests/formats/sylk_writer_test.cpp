// The writing side of SYLK files: the exact lines of a small export, and texts that read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/sylk_reader.h"
#include "formats/sylk_writer.h"

namespace kv::formats {
namespace {

TEST(SylkWriter, TheLinesOfASmallExport) {
  std::string out;
  SylkWriter w([&out](std::string_view bytes) { out += bytes; });
  const SylkColumn columns[] = {{"NAME", 12}, {"AMOUNT", 3}, {"PAID", 1}, {"DUE", 8}};
  w.WriteHeader("SALES", columns, 2);
  // Fields come in at full width and the type letter decides what is kept: a C text loses its
  // trailing blanks and an N number its leading ones, while L and D texts go out as they are.
  const SylkField first[] = {{'C', "Smith       "}, {'N', "  1.5"}, {'L', "Y"}, {'D', "07-04-1986"}};
  const SylkField second[] = {{'C', "a;b         "}, {'N', "   "}, {'L', " "}, {'D', "  -  -    "}};
  w.WriteRecord(first);
  w.WriteRecord(second);
  w.WriteTrailer();
  // Y stands only in the first cell of a row, because a reader carries the row over. The bounds
  // count the name row too (2 records give Y3), and a column is one wider than the longer of name
  // and field: 12 + 1 = 13 for NAME, 4 + 1 = 5 for PAID.
  EXPECT_EQ(out,
            "ID;PSALES\r\n"
            "F;DG0G9\r\n"
            "B;Y3;X4\r\n"
            "C;Y1;X1;K\"NAME\"\r\n"
            "C;X2;K\"AMOUNT\"\r\n"
            "C;X3;K\"PAID\"\r\n"
            "C;X4;K\"DUE\"\r\n"
            "F;W1 1 13\r\n"
            "F;W2 2 7\r\n"  // the name is wider than the field
            "F;W3 3 5\r\n"
            "F;W4 4 9\r\n"
            "C;Y2;X1;K\"Smith\"\r\n"
            "C;X2;K1.5\r\n"
            "C;X3;K\"Y\"\r\n"
            "C;X4;K\"07-04-1986\"\r\n"
            "C;Y3;X1;K\"a;;b\"\r\n"
            "C;X2;K\r\n"  // a blank number: nothing after the K
            "C;X3;K\" \"\r\n"
            "C;X4;K\"  -  -    \"\r\n"
            "W;N1;A1 1\r\n"
            "E\r\n");
}

TEST(SylkWriter, TextsWithQuotesAndSemicolonsReadBackAsTheyWere) {
  // None of these ends in a blank: the writer drops trailing blanks of C fields, so such a text
  // would not come back equal.
  const std::vector<std::string> texts = {"ab\"c", "\"q\"", "x;y",  "a\";b", ";",
                                          "\"",    "\"\"",  "end;", ";;",    "K\"x\";Y9"};
  std::string out;
  SylkWriter w([&out](std::string_view bytes) { out += bytes; });
  const SylkColumn column[] = {{"T", 10}};
  w.WriteHeader("T", column, static_cast<uint32_t>(texts.size()));
  for (const std::string& t : texts) {
    const SylkField f[] = {{'C', t}};
    w.WriteRecord(f);
  }
  w.WriteTrailer();
  MemorySource source(out);
  // One column, and 10 texts plus the name row make 11 rows; the name in row 1 is a text cell too
  // and is skipped below.
  SylkCellReader reader(source, {1, static_cast<uint32_t>(texts.size()) + 1, 0});
  std::vector<std::string> back;
  while (!reader.at_end()) {
    const SylkLine& line = reader.next_line();
    if (line.end_record) break;
    if (line.cell.kind == SylkValue::kText && line.cell.row > 1) back.push_back(line.cell.value);
  }
  EXPECT_EQ(back, texts);
}

}  // namespace
}  // namespace kv::formats
