// Writing SYLK files: a small fixed set of records, one line each, ended by CR LF, every number in
// decimal without blanks. For a database NAME with fields A (width 5) and B and two records:
//
//   ID;PNAME                      identification
//   F;DG0G9                       default format
//   B;Y3;X2                       bounds: the records + the name row, the fields
//   C;Y1;X1;K"A"                  row 1: the field names; the first cell of a row names it
//   C;X2;K"B"
//   F;W1 1 6                      per column k: "F;W" k k width, width = the larger of the
//   F;W2 2 11                     field's width + 1 and the name's length + 1
//   C;Y2;X1;K"abc"                one row per record from row 2, one cell per field
//   C;X2;K12.5
//   ...
//   W;N1;A1 1                     window
//   E                             end
//
// Cell values after "K", by field type:
//   "N"            the stored text without leading and trailing blanks (nothing for a blank field)
//   "L"            the first character of the stored text, in double quotes
//   "D"            the date as the caller formatted it, in double quotes
//   "C" and others the stored text without trailing blanks, in double quotes
// A ";" inside a quoted text is written doubled, as SYLK readers expect; double quotes inside it
// are written as they are (the text runs to the last double quote of its field).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/delimited_writer.h"

namespace kv::formats {

struct SylkColumn {
  std::string_view name;
  int width = 0;
};

// A field's type letter and its stored text, as for delimited files.
using SylkField = DelimitedCell;

class SylkWriter {
 public:
  explicit SylkWriter(ByteSink sink) : sink_(std::move(sink)) {}

  // The records before the first record: identification, bounds, the name row, the widths.
  void WriteHeader(std::string_view database_name, std::span<const SylkColumn> columns, uint32_t record_count);
  // The next record, one field per column in the order of the header's columns.
  void WriteRecord(std::span<const SylkField> fields);
  void WriteTrailer();

 private:
  void BeginCell(size_t column);
  void AppendQuoted(std::string_view text);
  void EndLine();
  void Flush();

  ByteSink sink_;
  std::string out_;
  uint64_t row_ = 1;  // the row of the last line of cells written
};

}  // namespace kv::formats
