// Reading SYLK files: the bounds of the sheet and its cells, one record per line.
//
// A record is its type (the text up to the first ";") and fields, each a letter and a value, each
// starting with ";". A ";" inside a value is written doubled (";;") and read as one ";". Records
// read here, all others are passed over:
//   type  fields read                     meaning
//   B     Y rows, X columns               bounds of the sheet
//   C     Y row, X column, K value,       a cell; S: the value is that of the cell at R row, C column
//         S shared, R row, C column
//   F     Y row, X column                 a format: it moves the position, as a cell does
//   E                                     end of the file (a line whose first character is "E")
//
// Cell reader (`SylkCellReader`) invariants:
//   1. The position (row, column) and the shared-value reference (row, column) carry over from one
//      record to the next; they start at row 1, column 1.
//   2. ";X" c moves the column only when 0 < c <= the column limit, ";Y" r the row only when
//      0 < r <= the row limit; other coordinates keep the position where it was.
//   3. A K value that holds a double quote is a text: what stands between the first double quote
//      and the last one (to the end of the value when there is only one). Double quotes inside it
//      are part of the text. Any other K value is a number text, up to the end of its field.
//   4. Memory stays in proportion to the longest line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/text_lines.h"

namespace kv::formats {

inline constexpr char kSylkFieldMark = ';';

struct SylkBounds {
  uint32_t rows = 0;
  uint32_t columns = 0;
  bool from_bounds_record = false;  // a "B" record gave them; otherwise the largest cell position
};

// The dimension pass: the first "B" record gives the bounds. Its fields are taken by their
// letters (Y rows, X columns); fields with other letters count in their order, rows first. A
// file without a "B" record is read to its end and the largest row and column of its cells are
// the bounds.
SylkBounds ReadSylkBounds(ByteSource& source);

enum class SylkValue { kNone, kNumber, kText, kShared };

struct SylkCell {
  uint32_t row = 1;
  uint32_t column = 1;
  SylkValue kind = SylkValue::kNone;
  std::string value;  // the number or text; empty for a shared value
  int64_t reference_row = 1;
  int64_t reference_column = 1;
};

struct SylkLimits {
  uint32_t columns = 0;             // the highest column a cell may name
  uint32_t rows = 0;                // the highest row a cell may name
  int64_t reference_row_shift = 0;  // taken from every ";R" row as it is read
};

struct SylkLine {
  bool empty = true;           // a line without any character
  bool end_record = false;     // its first character is "E"
  bool bounds_record = false;  // a "B" record, its bounds in `bounds`
  SylkBounds bounds;
  SylkCell cell;  // kind kNone unless the line is a cell with a value
};

class SylkCellReader {
 public:
  SylkCellReader(ByteSource& source, SylkLimits limits) : lines_(source), limits_(limits) {}

  bool at_end() { return lines_.at_end(); }
  // The next line; valid until the next call.
  const SylkLine& next_line();

 private:
  void read_record(std::string_view text);
  void take_field(char record_type, char letter, std::string_view value);

  TextLineReader lines_;
  std::string text_;  // the line being read
  SylkLimits limits_;
  SylkLine line_;
  std::string field_;  // the value of the field being read, ";;" made one ";"
  bool has_value_ = false;
  bool shared_ = false;
};

// The fields of a record one by one, the doubled field mark made single. Returns the number of
// characters of `record` taken, or record.size() when the record is used up.
size_t next_sylk_field(std::string_view record, size_t from, std::string& value);

}  // namespace kv::formats
