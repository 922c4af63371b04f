// Reading table files: the lines of a source whose fields stand at fixed columns, either as text
// lines ("sequential") or as records of a fixed number of bytes without separators ("random").
//
// Sequential sources are read with the text line reader (text_lines.h): the reading stops when the
// source is at its end and the line just read is empty, so a blank line in the middle of the file
// is a blank row and a last line without its line end is still a row.
//
// Fixed-length sources: record k is bytes (k - 1) * L + 1 ... k * L of the source (L = the record
// length; a record length below 1 is read as 1). Every byte belongs to the record, line ends and
// code 1Ah included. The reading stops when the next record would reach past the end of the source;
// the bytes left over (fewer than L) are counted, not read as a row.
//
// Every row is tab-expanded (`ExpandTabs`) before it is handed out. Rows may be cut after the last
// column the caller reads (`TableLayout::last_column`): tabs only ever widen a line, so the
// expanded text of the cut line is the same as the start of the expanded whole line.
//
// Invariants:
//   1. With field names, the first row of the source is the name row: for sequential sources the
//      first line that is not blank (codes 0..32 only) once its trailing blanks are gone, for
//      fixed-length sources the first record. `ReadNameLine` hands it out; `NextLine` passes over
//      it when it was not handed out, so the data rows are the same either way.
//   2. After `NextLine` returned false it returns false for ever.
//   3. Memory stays in proportion to the longest line or the record length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/text_lines.h"

namespace kv::formats {

struct TableLayout {
  bool has_line_ends = true;  // HasLineEnds: sequential, else fixed-length records
  int record_length = 80;     // RecordLength, for fixed-length records
  bool has_field_names = true;
  size_t last_column = 0;  // 0: rows are handed out whole
};

class TableReader {
 public:
  // Reads `source` from its first byte.
  TableReader(ByteSource& source, TableLayout layout);

  // The name row, tab-expanded, into `line`; false when the layout has no field names, when the
  // source holds no name row, or after data rows have been read.
  bool ReadNameLine(std::string& line);
  // The next data row, tab-expanded, into `line`; false at the end.
  bool NextLine(std::string& line);

  // Bytes at the end of a fixed-length source that were too few for a record.
  uint64_t LeftoverBytes() const { return leftover_; }

 private:
  bool ReadRow(std::string& line);  // the next row of the source, names or data, expanded
  bool ReadSequential(std::string& raw);
  bool ReadRecord(std::string& raw);
  void Expand(std::string& raw, std::string& line) const;

  ByteSource& source_;
  TableLayout layout_;
  TextLineReader lines_;
  size_t record_bytes_;
  bool names_passed_ = false;  // the name row, if any, has been read
  bool ended_ = false;
  uint64_t leftover_ = 0;
  std::string raw_;
};

}  // namespace kv::formats
