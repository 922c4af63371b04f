// Stored values and records; see record_text.h.
#include "import/record_text.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/date_number.h"

namespace kv::import {
namespace {

std::string logical_value(std::string_view value) {
  if (value.size() != 1) return " ";
  char c = value[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (c == 'Y' || c == 'N' || c == 'T' || c == 'F') ? std::string(1, c) : " ";
}

// The form of the value for the row's type, before it is fitted to the row's width.
std::string typed_value(const FieldRow& row, std::string_view value) {
  const int width = row.FieldWidth;
  switch (row.FieldType) {
    case kTypeNumeric:
      if (!value.empty() && value[0] == '*') return std::string(value);
      return common::format_number(common::val(value), width, row.Decimals);
    case kTypeDate: {
      std::string date(value.substr(0, std::min<size_t>(value.size(), kDateWidth)));
      date.resize(kDateWidth, ' ');
      return date;
    }
    case kTypeLogical:
      return logical_value(value);
    default:
      return common::fit_text(value, width);
  }
}

}  // namespace

// Every value is fitted to the row's width at the end, so that a record always has the length the
// field block gives it, whatever a reader or a settings file put into the table.
std::string stored_value(const FieldRow& row, std::string_view value) {
  std::string stored = typed_value(row, value);
  stored.resize(static_cast<size_t>(std::max<int>(row.FieldWidth, 0)), ' ');
  return stored;
}

std::string record_text(const FieldTable& table) {
  std::string record;
  record.reserve(static_cast<size_t>(record_length_of(table)));
  for (int n = 1; n <= table.FieldCount; ++n) {
    const FieldRow& r = table.row(n);
    if (r.ImportFlag == 1) record += stored_value(r, r.ValueText);
  }
  return record;
}

int record_length_of(const FieldTable& table) {
  int length = 0;
  for (int n = 1; n <= table.FieldCount; ++n) {
    if (table.row(n).ImportFlag == 1) length += table.row(n).FieldWidth;
  }
  return length;
}

void split_record(FieldTable& table, std::string_view record) {
  size_t at = 0;
  for (int n = 1; n <= table.FieldCount; ++n) {
    FieldRow& r = table.row(n);
    if (r.ImportFlag != 1) continue;
    const size_t width = static_cast<size_t>(r.FieldWidth);
    r.ValueText.assign(record.substr(std::min(at, record.size()), width));
    at += width;
  }
}

}  // namespace kv::import
