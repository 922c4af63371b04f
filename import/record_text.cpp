// Stored values and records; see record_text.h.
#include "import/record_text.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/date_number.h"
#include "common/text_utils.h"

namespace kv::import {
namespace {

// Turns field values into fixed-width record text and cuts such text back into values. record_text
// calls stored_value for each imported field; that lets typed_value choose the form by field type
// and then forces the exact width. split_record walks the same fields by the same widths, so a
// record can only be split with the flags and widths it was made with. Losses are counted in a
// ValueLosses that callers may leave out, and note_losses turns the counts into report lines.
std::string logical_value(std::string_view value) {
  // A longer text is not judged by its first letter: "Yes" gives a blank, as an empty text does.
  if (value.size() != 1) return " ";
  char c = value[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (c == 'Y' || c == 'N' || c == 'T' || c == 'F') ? std::string(1, c) : " ";
}

// The number formatter's text, or asterisks where it would need its exponent form.
std::string stored_number(std::string_view value, int width, int decimals, ValueLosses* losses) {
  // The mark is returned at its own length; stored_value fits it to the width afterwards.
  if (!value.empty() && value[0] == '*') {
    if (losses != nullptr) ++losses->numbers_replaced;
    return std::string(value);
  }
  std::string text = common::format_number(common::val(value), width, decimals);
  // A D or E can only come from an exponent here. A negative width is taken as 0, since the cast
  // would make it a huge length.
  if (text.find_first_of("DE") != std::string::npos) text.assign(static_cast<size_t>(std::max(width, 0)), '*');
  // Catches asterisks from the formatter as well as those set on the line above, so each replaced
  // number counts once.
  if (losses != nullptr && !text.empty() && text.back() == '*') ++losses->numbers_replaced;
  return text;
}

// The form of the value for the row's type, before it is fitted to the row's width.
std::string typed_value(const FieldRow& row, std::string_view value, ValueLosses* losses) {
  const int width = row.FieldWidth;
  switch (row.FieldType) {
    case kTypeNumeric:
      return stored_number(value, width, row.Decimals, losses);
    case kTypeDate: {
      std::string date(value.substr(0, std::min<size_t>(value.size(), kDateWidth)));
      // An empty date becomes blanks over the whole date width.
      date.resize(kDateWidth, ' ');
      return date;
    }
    case kTypeLogical:
      return logical_value(value);
    default:
      // Only the part before the first zero character counts. Five letters, a zero character and
      // three more letters fit a width of 5 without loss, but count as cut at a width of 4.
      // Without a zero character, find gives npos and the minimum is the full size.
      if (losses != nullptr && static_cast<int>(std::min(value.find('\0'), value.size())) > width) ++losses->texts_cut;
      return common::fit_text(value, width);
  }
}

}  // namespace

// Every value is fitted to the row's width at the end, so that a record always has the length the
// field block gives it, whatever a reader or a settings file put into the table.
std::string stored_value(const FieldRow& row, std::string_view value, ValueLosses* losses) {
  std::string stored = typed_value(row, value, losses);
  stored.resize(static_cast<size_t>(std::max<int>(row.FieldWidth, 0)), ' ');
  return stored;
}

std::string record_text(const FieldTable& table, ValueLosses* losses) {
  std::string record;
  record.reserve(static_cast<size_t>(record_length_of(table)));
  for (int n = 1; n <= table.FieldCount; ++n) {
    const FieldRow& r = table.row(n);
    // A field that is not imported adds nothing, not even blanks, so the next imported field
    // follows directly.
    if (r.ImportFlag == 1) record += stored_value(r, r.ValueText, losses);
  }
  return record;
}

void note_losses(common::TransferReport& report, const ValueLosses& losses) {
  const auto line = [&report](int64_t n, const char* one, const char* many) {
    if (n > 0) report.note(common::count_text(n) + (n == 1 ? one : many));
  };
  line(losses.texts_cut, " text cut to its field's width", " texts cut to their field's width");
  line(losses.numbers_replaced, " number too large for its field, stored as asterisks",
       " numbers too large for their fields, stored as asterisks");
  line(losses.dates_replaced, " value that is no calendar date, stored as a blank date",
       " values that are no calendar dates, stored as blank dates");
  line(losses.rows_cut_short, " row with fields beyond the 128th, which were left out",
       " rows with fields beyond the 128th, which were left out");
}

std::string imported_date(std::string_view text, int current_year, ValueLosses* losses) {
  const std::string trimmed = common::trim(std::string(text));
  // A text of blanks leaves here, before the parser could reject it and have it counted as a loss.
  if (trimmed.empty()) return {};
  const common::ParsedDate date = common::parse_calendar_date(trimmed, current_year);
  if (date.error == 0) return date.stored;
  if (losses != nullptr) ++losses->dates_replaced;
  return {};
}

// Has to select rows exactly as record_text does: widths 10, 8 and 5 with the second row not
// imported give 15.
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
    // substr throws when its start lies past the end, so the start is held at the end. With widths
    // 3, 5 and 2, the record "ABCDEF" gives "ABC", "DEF" and an empty text.
    r.ValueText.assign(record.substr(std::min(at, record.size()), width));
    at += width;
  }
}

}  // namespace kv::import
