// Columns of table files; see table_columns.h.
#include "formats/table_columns.h"

#include <algorithm>

#include "common/text_utils.h"

namespace kv::formats {

// Works out where the fields of a table line lie, checks typed columns and cuts out the texts.
// RetabFields builds each later start on the one before: start 1, width 10 and spacing 2 put the
// next column at 13, and a row of 0 acts like 1. SplitTableLine and TableFieldNames both cut
// through FieldText, and LastColumnRead skips the same columns that FieldText treats as empty.
void RetabFields(std::span<TableColumn> columns, size_t row, int spacing) {
  for (size_t i = std::max<size_t>(row, 1); i < columns.size(); ++i) {
    columns[i].start = columns[i - 1].start + spacing + columns[i - 1].width;
  }
}

bool StartColumnAllowed(int start, int record_length) {
  return start >= 1 && (record_length == kSequentialRecords || start <= record_length);
}

bool InputWidthAllowed(int start, int width, int record_length) {
  if (width < 1 || width > kMaxTableInputWidth) return false;
  // Start 71 with width 10 ends at column 80, which a record length of 80 still allows.
  return record_length == kSequentialRecords || start + width - 1 <= record_length;
}

std::string_view FieldText(std::string_view line, const TableColumn& column) {
  if (column.start < 1 || column.width < 1) return {};
  const auto first = static_cast<size_t>(column.start - 1);
  // substr throws for a start beyond the end of the line, while a width that reaches too far is
  // just cut short.
  if (first >= line.size()) return {};
  return line.substr(first, static_cast<size_t>(column.width));
}

size_t LastColumnRead(std::span<const TableColumn> columns) {
  size_t last = 0;
  for (const TableColumn& c : columns) {
    if (c.start < 1 || c.width < 1) continue;
    last = std::max(last, static_cast<size_t>(c.start) + static_cast<size_t>(c.width) - 1);
  }
  return last;
}

void SplitTableLine(std::string_view line, std::span<const TableColumn> columns, std::vector<std::string>& fields) {
  fields.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) fields[i].assign(FieldText(line, columns[i]));
}

std::vector<std::string> TableFieldNames(std::string_view line, std::span<const TableColumn> columns) {
  std::vector<std::string> names;
  names.reserve(columns.size());
  for (const TableColumn& c : columns) names.push_back(common::trim(FieldText(line, c)));
  return names;
}

}  // namespace kv::formats
