// The header file of a Pellmark II database (N + "HD.DTA"): a text file of lines ended by CR LF.
//
//   line   content
//   1      number of fields f, in decimal
//   2, 3   name of field 1; width of field 1 in decimal
//   ...    a name line and a width line for each further field, in record order
//
// Reading: numbers may have blanks around them and nothing else; the name is its line without
// blanks at either end. A header is refused, with the line where it goes wrong, when its first line
// is not a number or is 0, when a width line is not a number from 0 to 4000, or when it ends
// before all f fields are described. A database's records are the widths added up plus f bytes
// long (see pellmark_records.h).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "formats/delimited_writer.h"
#include "formats/text_lines.h"

namespace kv::formats {

struct PellmarkField {
  std::string name;
  int width = 0;
};

struct PellmarkHeader {
  std::vector<PellmarkField> fields;
  size_t record_length = 0;  // widths + number of fields
};

enum class PellmarkFault {
  kNone,
  kCountNotNumber,  // line 1 is not a number, or is 0
  kWidthNotNumber,  // a width line is not a number
  kHeaderShort,     // the lines end before the fields the first line counts
};

struct PellmarkHeaderRead {
  PellmarkFault fault = PellmarkFault::kNone;
  int line = 0;  // the line where the fault was found
  PellmarkHeader header;
};

PellmarkHeaderRead read_pellmark_header(ByteSource& source);

// "line 5 is not a field width" and the like, for the message of the import.
std::string pellmark_fault_text(PellmarkFault fault, int line);

// The header of `fields`: their count, then each name without trailing blanks and its width.
void write_pellmark_header(std::span<const PellmarkField> fields, const ByteSink& sink);

}  // namespace kv::formats
