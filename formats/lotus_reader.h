// Reading the records and cells of a worksheet file.
//
// `LotusRecordReader` hands out one record at a time, up to the EOF record or the end of the source.
// The data of DIMENSIONS records and of the cell records (INTEGER, NUMBER, LABEL, FORMULA, STRING)
// is read; every other record is passed over by its length. A file that ends exactly between two
// records ends the worksheet as an EOF record does; one that ends inside a record (its header or
// its data) is the fault `kFileCutShort`, so nothing is ever read past the end of the source.
//
// `DecodeCell` reads the cell of a cell record. Its fixed part must be there whole (the fault
// `kRecordTooShort` otherwise): the cell header, and the value of INTEGER, NUMBER and FORMULA cells.
// The text of a LABEL is what follows the prefix character, up to its final byte 0 or, when that
// byte is missing, to the end of the data; the text of a STRING is the data after the cell header,
// the same way. Formula bytes are not looked at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/lotus_blocks.h"
#include "formats/text_lines.h"

namespace kv::formats {

enum class LotusFault {
  kNone,
  kNoDimensions,    // no DIMENSIONS record, or one whose last row or column lies before its first
  kOutOfBounds,     // a cell outside the dimensions
  kFileCutShort,    // the source ends inside a record
  kRecordTooShort,  // a DIMENSIONS or cell record without its fixed part
};

// The reason shown in front of " Error in Worksheet file.".
std::string_view LotusFaultReason(LotusFault fault);

struct LotusRecord {
  uint16_t type = 0;
  uint16_t length = 0;
  std::vector<uint8_t> data;  // read for DIMENSIONS and cell records only
};

bool IsLotusCell(uint16_t type);

class LotusRecordReader {
 public:
  explicit LotusRecordReader(ByteSource& source) : blocks_(source) {}

  // The next record into `record`: true, or false at the EOF record, at the end of the source, or
  // on a fault (`Fault()` tells which).
  bool Next(LotusRecord& record);

  LotusFault Fault() const { return fault_; }
  int BlockPosition() const { return blocks_.BlockPosition(); }

 private:
  LotusBlockReader blocks_;
  LotusFault fault_ = LotusFault::kNone;
};

enum class LotusCellKind { kInteger, kNumber, kLabel, kFormula, kString };

struct LotusCell {
  LotusCellKind kind = LotusCellKind::kLabel;
  uint8_t format = 0;
  uint32_t column = 0;  // 0-based
  uint32_t row = 0;     // 0-based
  int16_t integer = 0;  // kInteger
  double number = 0;    // kNumber, kFormula
  std::string text;     // kLabel, kString

  bool is_text() const { return kind == LotusCellKind::kLabel || kind == LotusCellKind::kString; }
};

// The cell of a cell record; false (`kRecordTooShort`) when its fixed part is missing.
bool DecodeCell(const LotusRecord& record, LotusCell& cell);

struct LotusDimensions {
  int columns = -1;
  int rows = -1;
};

// First, last column and row of a DIMENSIONS record into counts; false when it is too short.
bool DecodeDimensions(const LotusRecord& record, LotusDimensions& dimensions);

// Little-endian words and doubles of record data (the caller has checked the length).
uint16_t LotusWord(const std::vector<uint8_t>& data, size_t at);
double LotusDouble(const std::vector<uint8_t>& data, size_t at);

}  // namespace kv::formats
