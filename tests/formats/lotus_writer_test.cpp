// The worksheet writer byte for byte: a small file written out in hex, the column widths, dates,
// decimals, the 2,048-row limit with the count of records left out, and whole 512-byte blocks
// handed to the sink; then what it writes read back by the reading side.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/basic_errors.h"
#include "formats/lotus_layout.h"
#include "formats/lotus_passes.h"
#include "formats/lotus_writer.h"

namespace kv::formats {
namespace {

// Runs the writer into a string and checks the result both as raw bytes and through the reading
// side. Hex turns pairs of digits into the expected bytes; blanks may stand between pairs but not
// inside one. Write takes a worksheet through the order the writer needs, header, records,
// trailer, and keeps the size of each piece the sink received beside the joined bytes. Tests on
// layout compare those bytes directly, and tests on values decode them again with the record
// reader or a transfer.
std::string Hex(std::string_view spaced) {
  std::string out;
  for (size_t i = 0; i < spaced.size(); ++i) {
    if (spaced[i] == ' ') continue;
    out += static_cast<char>(std::stoi(std::string(spaced.substr(i, 2)), nullptr, 16));
    ++i;
  }
  return out;
}

// The piece sizes are kept because the joined bytes no longer show how the writer split its
// output.
struct Written {
  std::string bytes;
  std::vector<size_t> pieces;
  uint32_t rows = 0;
  uint32_t left_out = 0;
};

// The count goes in with the header because DIMENSIONS, which holds the last row, comes before any
// record. The records are views, so the texts behind them must live until this returns. The row
// counts are read after the trailer.
Written Write(uint16_t version, const std::vector<LotusField>& fields,
              const std::vector<std::vector<std::string_view>>& records, uint32_t count) {
  Written w;
  LotusWriter writer(version, [&w](std::string_view bytes) {
    w.bytes += bytes;
    w.pieces.push_back(bytes.size());
  });
  writer.WriteHeader(fields, count);
  for (const auto& record : records) writer.WriteRecord(record);
  writer.WriteTrailer();
  w.rows = writer.RowsWritten();
  w.left_out = writer.RowsLeftOut();
  return w;
}

const std::vector<LotusField> kFields = {{"CITY", 'C', 20, 0}, {"QTY", 'N', 6, 2}, {"WHEN", 'D', 8, 0}};

TEST(LotusWriter, WritesASmallWorksheetExactly) {
  const Written w = Write(0x0406, kFields, {{"Oslo                ", "  2.50", "19860101"}}, 1);
  const std::string expected =
      Hex("00 00 02 00 06 04"                                   // BOF, version 0406
          "06 00 08 00 00 00 00 00 02 00 01 00"                 // DIMENSIONS 0, 0, 2, 1
          "08 00 03 00 00 00 15"                                // COLUMN WIDTH 0: 20 + 1
          "08 00 03 00 01 00 07"                                // 1: 6 + 1
          "08 00 03 00 02 00 0C"                                // 2: a date, 12
          "0F 00 0B 00 FF 00 00 00 00 27 43 49 54 59 00"        // LABEL A1 'CITY
          "0F 00 0A 00 FF 01 00 00 00 27 51 54 59 00"           // LABEL B1 'QTY
          "0F 00 0B 00 FF 02 00 00 00 27 57 48 45 4E 00"        // LABEL C1 'WHEN
          "0F 00 0B 00 FF 00 00 01 00 27 4F 73 6C 6F 00"        // LABEL A2 'Oslo, trailing blanks gone
          "0E 00 0D 00 82 01 00 01 00 00 00 00 00 00 00 04 40"  // NUMBER B2 2.5, fixed 2 decimals
          "0E 00 0D 00 F2 02 00 01 00 00 00 00 00 40 AD DE 40"  // NUMBER C2 31413, date
          "01 00 00 00 1A");                                    // EOF, end mark
  // This is an ASSERT because the lines below subtract the expected 137 bytes from the block and
  // cut the output there; the remaining 375 bytes must be zeros.
  ASSERT_EQ(w.bytes.size(), kLotusBlockBytes);
  EXPECT_EQ(w.bytes.substr(0, expected.size()), expected);
  EXPECT_EQ(w.bytes.substr(expected.size()), std::string(kLotusBlockBytes - expected.size(), '\0'));
}

// The width is the longer of name and field plus 1, so QUANTITIES with 10 letters gives 11 over a
// field of 5. A date column gets 12 whatever its field width.
TEST(LotusWriter, ColumnWidths) {
  EXPECT_EQ(LotusColumnWidth({"QUANTITIES", 'C', 5, 0}), 11);  // the name is longer
  EXPECT_EQ(LotusColumnWidth({"CITY", 'C', 20, 0}), 21);
  EXPECT_EQ(LotusColumnWidth({"BORN", 'D', 8, 0}), 12);
  EXPECT_EQ(LotusColumnWidth({"NOTES", 'C', 254, 0}), 255);
}

// An empty numeric text still writes a cell, with value 0, unlike a blank date. The format byte
// keeps the decimals in its low four bits, so 17 cannot be stored and 8F stands for fixed with 15.
TEST(LotusWriter, DatesAndDecimals) {
  const std::vector<LotusField> fields = {{"D", 'D', 8, 0}, {"N", 'N', 19, 17}};
  const Written w = Write(0x0404, fields, {{"        ", "3.25 "}, {"ABCDEFGH", "-1"}, {"19000301", ""}}, 3);
  // Row 1: no date cell; row 2: no date cell for a text that is no date; row 3: 61.
  std::map<std::pair<int, int>, std::string> cells;
  MemorySource source(w.bytes);
  LotusRecordReader reader(source);
  LotusRecord record;
  LotusCell cell;
  std::vector<int> formats;
  while (reader.Next(record)) {
    // Row 0 holds the field names, which would otherwise mix labels into the numbers compared
    // below.
    if (!IsLotusCell(record.type) || !DecodeCell(record, cell) || cell.row == 0) continue;
    formats.push_back(cell.format);
    cells[{static_cast<int>(cell.row), static_cast<int>(cell.column)}] = std::to_string(cell.number);
  }
  EXPECT_EQ(cells, (std::map<std::pair<int, int>, std::string>{
                       {{1, 1}, "3.250000"}, {{2, 1}, "-1.000000"}, {{3, 0}, "61.000000"}, {{3, 1}, "0.000000"}}));
  EXPECT_EQ(formats, (std::vector<int>{0x8F, 0x8F, 0xF2, 0x8F}));  // decimals cut to 15
}

// An empty memo still gets its label, so each record adds one text to the list.
TEST(LotusWriter, MemoTextsAreLabelsCutTo254Characters) {
  const std::vector<LotusField> fields = {{"NOTES", 'M', 10, 0}};
  const std::string long_text(300, 'm');
  const Written w = Write(0x0406, fields, {{"short memo  "}, {long_text}, {""}}, 3);
  MemorySource source(w.bytes);
  LotusRecordReader reader(source);
  LotusRecord record;
  LotusCell cell;
  std::vector<std::string> texts;
  while (reader.Next(record)) {
    if (record.type == kLotusLabel && DecodeCell(record, cell) && cell.row > 0) texts.push_back(cell.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"short memo", std::string(254, 'm'), ""}));
  // A second writer with a sink that drops its bytes is enough here, since the count of cut texts
  // is already right before any trailer is written.
  LotusWriter counting(0x0406, [](std::string_view) {});
  counting.WriteHeader(fields, 2);
  const std::vector<std::string_view> long_memo = {long_text};
  counting.WriteRecord(long_memo);
  counting.WriteRecord(long_memo);
  EXPECT_EQ(counting.MemoTextsCut(), 2u);
}

// The header is told 3000 records but must store 2048 as the last row, as the name row takes row
// 0. The other 952 are passed to the writer and only counted.
TEST(LotusWriter, StopsAt2048RowsAndCountsTheRecordsLeftOut) {
  const std::vector<LotusField> fields = {{"N", 'C', 4, 0}};
  std::vector<std::vector<std::string_view>> records(3000, {"abcd"});
  const Written w = Write(0x0406, fields, records, 3000);
  EXPECT_EQ(w.rows, 2048u);
  EXPECT_EQ(w.left_out, 952u);
  // The last row word is at offset 16: 6 bytes of BOF, 4 of record header and three words before
  // it.
  EXPECT_EQ(w.bytes.substr(16, 2), std::string("\x00\x08", 2));  // DIMENSIONS last row 2048
  EXPECT_EQ(w.bytes.size() % kLotusBlockBytes, 0u);
  for (size_t piece : w.pieces) EXPECT_EQ(piece, kLotusBlockBytes);
  // The end mark is the last byte that is not zero, so the file's end can be found behind the
  // padding; the four bytes before it are the EOF record.
  const size_t end = w.bytes.find_last_not_of('\0');
  EXPECT_EQ(w.bytes.substr(end - 4, 5), std::string("\x01\x00\x00\x00\x1a", 5));
  // The last row written is 2048.
  const std::string last_label = w.bytes.substr(end - 4 - 15, 15);
  EXPECT_EQ(last_label, std::string("\x0f\x00\x0b\x00\xff\x00\x00\x00\x08'abcd\x00", 15));
}

TEST(LotusWriter, AnEndMarkOnTheLastByteOfABlockAddsNoEmptyBlock) {
  // Header 6 + 12 + 2 x 7 + 2 x 12 = 56 bytes, the record's labels 254 + 11 and 175 + 11, then the
  // EOF record and the end mark: 5 bytes, the last one byte 512.
  const std::vector<LotusField> fields = {{"N", 'C', 254, 0}, {"M", 'C', 254, 0}};
  const std::string first(254, 'x');
  const std::string second(175, 'y');
  const Written w = Write(0x0406, fields, {{first, second}}, 1);
  // A writer that sent one more block after filling this one exactly would give 1,024 bytes here.
  EXPECT_EQ(w.bytes.size(), kLotusBlockBytes);
  EXPECT_EQ(w.bytes.back(), '\x1a');
}

TEST(LotusWriter, ANumberTextBeyondTheRangeIsAnOverflow) {
  const std::vector<LotusField> fields = {{"N", 'N', 19, 0}};
  // The error is caught by hand because its number has to be checked as well as its type.
  try {
    Write(0x0406, fields, {{"1E999"}}, 1);
    FAIL() << "no run-time error";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::basic_error::kOverflow);
  }
}

// Zero does not survive the round trip: "   .00" is written as a NUMBER 0, which reads back empty.
// The blank date and the empty text come back empty too.
TEST(LotusWriter, WhatItWritesReadsBack) {
  const std::vector<std::vector<std::string_view>> records = {
      {"Oslo                ", "  2.50", "19860101"}, {"", "-12.25", "        "}, {"Bergen", "   .00", "20000229"}};
  const Written w = Write(0x0405, kFields, records, 3);
  MemorySource source(w.bytes);
  // Both passes use the same source with no rewind between them, so each has to start from the
  // beginning of the file by itself.
  const LotusScan scan = ScanDimensions(source);
  ASSERT_TRUE(scan.end.ok());
  EXPECT_EQ(scan.dimensions.columns, 3);
  EXPECT_EQ(scan.dimensions.rows, 4);
  const std::vector<LotusColumn> columns = {{'C', 20, 0}, {'N', 6, 2}, {'D', 8, 0}};
  std::map<int, std::vector<std::string>> rows;
  LotusTransfer pass;
  // The scan counts 4 rows with the name row; the transfer is given the 3 data rows.
  pass.bounds = {3, 3};
  pass.columns = columns;
  pass.put = [&rows](uint16_t r, int c, std::string_view v) {
    // A cell that is never delivered, such as the blank date, leaves an empty string in its place
    // once the row has its three columns.
    rows[r].resize(3);
    rows[r][static_cast<size_t>(c - 1)] = std::string(v);
  };
  ASSERT_TRUE(TransferLotus(source, pass).ok());
  EXPECT_EQ(rows, (std::map<int, std::vector<std::string>>{
                      {1, {"Oslo", "  2.50", "19860101"}}, {2, {"", "-12.25", ""}}, {3, {"Bergen", "", "20000229"}}}));
}

}  // namespace
}  // namespace kv::formats
