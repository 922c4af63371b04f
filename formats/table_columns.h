// The columns of a table file: where each field of a line starts and how many characters it takes,
// the rule that lays later fields out after an earlier one, and the rules a typed column must meet.
//
// Columns count from 1. A field's text is the part of the (tab-expanded) line from its start column
// for its input width, shorter or empty when the line is shorter. A column that cannot describe any
// text (start below 1 or width below 1, as a damaged settings file may hold) gives an empty text.
//
// Record length 0 stands for a sequential source (lines ended by CR LF), whose lines have no fixed
// length; a fixed-length source bounds every column by its record length.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::formats {

inline constexpr int kMaxTableInputWidth = 254;
inline constexpr int kSequentialRecords = 0;  // the record length of a source with line ends

struct TableColumn {
  int start = 1;   // StartColumn
  int width = 10;  // InputWidth
};

// RetabFields from `row` (1-based): every later column starts `spacing` blanks after the end of the
// one before it. Columns up to `row` keep their starts.
void RetabFields(std::span<TableColumn> columns, size_t row, int spacing);

// The start column rule: at least 1 and, for fixed-length records, at most the record length.
bool StartColumnAllowed(int start, int record_length);
// The input width rule: 1..254 and, for fixed-length records, not past the record's last column.
bool InputWidthAllowed(int start, int width, int record_length);

// The field text of `column` in `line` (not trimmed).
std::string_view FieldText(std::string_view line, const TableColumn& column);

// The last column any of `columns` reads (0 when none reads anything): the characters of a line
// past it are never looked at.
size_t LastColumnRead(std::span<const TableColumn> columns);

// The field texts of `line` into `fields`, one per column, not trimmed.
void SplitTableLine(std::string_view line, std::span<const TableColumn> columns, std::vector<std::string>& fields);

// The field names of a name line: each field text trimmed on both sides.
std::vector<std::string> TableFieldNames(std::string_view line, std::span<const TableColumn> columns);

}  // namespace kv::formats
