// Writing DIF files: a header, the names tuple, one tuple per record and the end, two or three lines
// an item, each ended by CR LF. For two fields A and B and one record:
//
//   TABLE      0,1       ""         the table, untitled
//   VECTORS    0, 2      ""         the field count as the run time writes numbers (blank in front)
//   TUPLES     0, 2      ""         the record count + 1 for the names tuple, written the same way
//   DATA       0,0       ""         end of the header
//   -1,0  BOT   1,0 "A"   1,0 "B"              the names tuple
//   -1,0  BOT   1,0 "abc"   0,   12.50  V      a record; "N": the stored text, its leading blanks kept
//   -1,0  EOD
//
// Values by field type, v being the stored text without trailing blanks:
//   "N"            0,v then V
//   "D"            1,0 then the date as the caller formatted it, in double quotes
//   "C", "L", ...  1,0 then v in double quotes
// Double quotes inside a text: a text that holds two of them in a row has every double quote
// doubled, as most DIF readers expect; a lone double quote is written as it is, which readers that
// take the string line as it stands between its outer quotes read the same.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/delimited_writer.h"

namespace kv::formats {

// A field's type letter and its stored text, as for delimited files.
using DifField = DelimitedCell;

class DifWriter {
 public:
  explicit DifWriter(ByteSink sink) : sink_(std::move(sink)) {}

  void WriteHeader(size_t vectors, uint32_t record_count);
  void WriteNames(std::span<const std::string_view> names);
  void WriteRecord(std::span<const DifField> fields);
  void WriteEnd();

 private:
  void Line(std::string_view text);
  void StringItem(std::string_view text);
  void Flush();

  ByteSink sink_;
  std::string out_;
};

// A text as a DIF string line, in double quotes (see above).
std::string dif_quoted(std::string_view text);

}  // namespace kv::formats
