// The three passes of a worksheet import over the same source: dimensions, examination, transfer.
// Each pass reads from the first byte of the source to the EOF record or the end of the source and
// stops at the first fault, telling the fault and the block position where it was found.
//
// Dimension pass (`ScanDimensions`): the counts of the first DIMENSIONS record (last - first + 1).
// No DIMENSIONS record (also in a file cut short), or a count below 1, is `kNoDimensions`.
//
// Cell values (`LotusValueText`), for the column of the field table a cell belongs to:
//   - INTEGER v: in a "D" column the stored date of day number v + 2415019; otherwise the number
//     text of v.
//   - NUMBER and FORMULA: empty when the double's exponent field (bits 52-62) is below 894 or above
//     1149 (zero, tiny and huge values, infinities and NaNs: the programs' numbers cannot hold
//     them); otherwise as INTEGER.
//   - number text: empty for a cell right of the last column; otherwise the value with the column's
//     decimals right-aligned in its width (asterisks when too wide); while examining in width 40.
//   - LABEL and STRING: the text; in a "D" column the stored date the date parser reads from it,
//     empty when it is blank or no valid date; in an "N" column (but not while examining) the
//     number text of its numeric value, so that a label such as "*5" stores 0, not its text
//     (asterisks when the value is beyond the range of numbers).
//   While examining every value is trimmed on both sides.
//
// Examination pass (`ExamineLotus`), for the cells of columns 1 .. field count: the progress is told
// the cell's 1-based row; a cell of row 1 gives the column's name (its first 10 characters) when the
// file has names; other cells are noted (a label as text) when examining and passed over otherwise.
//
// Transfer pass (`TransferLotus`), for every cell with r and c its 1-based row and column: a row
// above `rows` + 1 or a column above `columns` of the bounds is `kOutOfBounds`; cells right of the
// field count are passed over; the progress is told r; with names the cells of row 1 are passed
// over and the others go one row up; then the cell is put into row r, column c.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "formats/lotus_reader.h"
#include "formats/text_lines.h"

namespace kv::formats {

// What a cell value is made for: the type, width and decimals of its field table row.
struct LotusColumn {
  char type = 'C';
  int width = 10;
  int decimals = 2;
};

inline constexpr int kLotusExaminedWidth = 40;
inline constexpr size_t kLotusNameLength = 10;

// `column` is null for a cell right of the last column of the field table.
std::string LotusValueText(const LotusCell& cell, const LotusColumn* column, bool examining, int current_year);

struct LotusPassEnd {
  LotusFault fault = LotusFault::kNone;
  int block_position = 1;
  bool ok() const { return fault == LotusFault::kNone; }
};

struct LotusScan {
  LotusDimensions dimensions;
  LotusPassEnd end;
};

LotusScan ScanDimensions(ByteSource& source);

struct LotusExamination {
  bool has_field_names = true;
  bool examine = true;
  std::span<const LotusColumn> columns;  // one per field table row in use
  int current_year = 1986;
  std::function<void(uint32_t row)> progress;
  std::function<void(int column, std::string_view name)> name;
  std::function<void(int column, std::string_view value, bool is_text)> note;
};

LotusPassEnd ExamineLotus(ByteSource& source, const LotusExamination& pass);

struct LotusTransfer {
  bool has_field_names = true;
  LotusDimensions bounds;                // columns of the dimensions, data rows (name row not counted)
  std::span<const LotusColumn> columns;  // one per field table row in use
  int current_year = 1986;
  std::function<void(uint32_t row)> progress;
  std::function<void(uint16_t row, int column, std::string_view value)> put;
};

LotusPassEnd TransferLotus(ByteSource& source, const LotusTransfer& pass);

}  // namespace kv::formats
