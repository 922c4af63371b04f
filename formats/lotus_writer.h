// Writing a worksheet file from records of the database.
//
// What is written, in order, through 512-byte blocks:
//   1. BOF (type 0, length 2): the version word of the kind of worksheet.
//   2. DIMENSIONS (type 6, length 8): 0, 0, field count - 1, min(record count, 2048).
//   3. One COLUMN WIDTH (type 8, length 3) per field: its 0-based column and the width byte, 12 for
//      a "D" field, otherwise the larger of field width + 1 and name length + 1 (at most 255).
//   4. Row 0: a LABEL cell per field holding its name.
//   5. Per record, row 1, 2, ... up to row 2048, one cell per field in its column:
//        "N"        NUMBER, the value of the stored text, format byte 0x80 + decimals (at most 15);
//        "D"        NUMBER, the day number - 2415019, format byte 0xF2; no cell for a blank date or
//                   a stored text that is no date;
//        "C", "L"   LABEL, the stored text without trailing blanks;
//        "M"        LABEL, the memo text as the export hands it over (on one line), cut to 254
//                   characters, the longest text of a field, and counted when cut.
//      A record that would go below row 2048 writes nothing and is counted as left out.
//   6. EOF (type 1, length 0), the byte 1Ah, then bytes 0 to the end of the block.
// LABEL cell: type 15, length text + 7, format byte 0xFF, column, row, "'", the text, byte 0.
// NUMBER cell: type 14, length 13, format byte, column, row, the IEEE 754 double.
//
// Invariants:
//   1. `RowsWritten` <= 2048 and every row written holds a record (rows are never skipped).
//   2. `RowsWritten` + `RowsLeftOut` is the number of records handed to `WriteRecord`.
//   3. After `WriteTrailer` the sink has received a whole number of 512-byte blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/delimited_writer.h"
#include "formats/lotus_blocks.h"

namespace kv::formats {

inline constexpr size_t kLotusMaxMemoText = 254;

struct LotusField {
  std::string_view name;
  char type = 'C';
  int width = 10;
  int decimals = 0;
};

class LotusWriter {
 public:
  LotusWriter(uint16_t version_word, ByteSink sink) : version_word_(version_word), blocks_(std::move(sink)) {}

  // `fields` must stay alive until the last record is written.
  void WriteHeader(std::span<const LotusField> fields, uint32_t record_count);
  // One stored value per field; false when the worksheet is full and the record was left out.
  bool WriteRecord(std::span<const std::string_view> values);
  void WriteTrailer();

  uint32_t RowsWritten() const { return rows_written_; }
  uint32_t RowsLeftOut() const { return rows_left_out_; }
  uint32_t MemoTextsCut() const { return memo_texts_cut_; }

 private:
  void PutRecordHeader(uint16_t type, size_t length);
  void PutLabel(uint16_t column, uint16_t row, std::string_view text);
  void PutNumber(uint16_t column, uint16_t row, uint8_t format, double value);

  uint16_t version_word_;
  LotusBlockWriter blocks_;
  std::span<const LotusField> fields_;
  uint32_t rows_written_ = 0;
  uint32_t rows_left_out_ = 0;
  uint32_t memo_texts_cut_ = 0;
};

// The width byte of the COLUMN WIDTH record of a field.
uint8_t LotusColumnWidth(const LotusField& field);

}  // namespace kv::formats
