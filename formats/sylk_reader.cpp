// SYLK records and cells; see sylk_reader.h.
#include "formats/sylk_reader.h"

#include <algorithm>
#include <limits>

namespace kv::formats {
namespace {

// Reads a SYLK sheet line by line and turns each line into flags, bounds or a cell. next_line
// clears the per-line parts and hands the text to read_record, which cuts it up with
// next_sylk_field and passes the fields of cells and formats to take_field. The cell is updated in
// place inside line_, which is how its position and reference last from line to line.
// ReadSylkBounds drives the same reader to find the size of the sheet and stops at the first
// bounds record.
constexpr uint32_t kNoLimit = std::numeric_limits<uint32_t>::max();
constexpr char kDoubleQuote = '"';

// A coordinate inside 1..limit, or 0.
uint32_t within(int64_t coordinate, uint32_t limit) {
  return coordinate > 0 && coordinate <= static_cast<int64_t>(limit) ? static_cast<uint32_t>(coordinate) : 0;
}

uint32_t clamp_count(int64_t n) { return static_cast<uint32_t>(std::clamp<int64_t>(n, 0, kNoLimit)); }

// The bounds of a "B" record (its type already passed: `from` is the start of its first field).
SylkBounds parse_bounds(std::string_view record, size_t from) {
  std::string first;
  std::string second;
  from = next_sylk_field(record, from, first);
  next_sylk_field(record, from, second);
  SylkBounds bounds;
  bounds.from_bounds_record = true;
  const char a = first.empty() ? ' ' : first[0];
  const char b = second.empty() ? ' ' : second[0];
  const int64_t m = first.empty() ? 0 : WholeNumber(std::string_view(first).substr(1));
  const int64_t n = second.empty() ? 0 : WholeNumber(std::string_view(second).substr(1));
  // Only X followed by Y swaps the two: "B;X5;Y20" gives 20 rows and 5 columns, just as "B;Y20;X5"
  // does. A missing field counts as 0.
  const bool swapped = a == 'X' && b == 'Y';
  bounds.rows = clamp_count(swapped ? n : m);
  bounds.columns = clamp_count(swapped ? m : n);
  return bounds;
}

}  // namespace

// From K"a;;b";X2 the first call yields K"a;b" and the second X2. A single mark at the very end of
// the record returns record.size(), so a caller looping on that sees no empty field after it.
size_t next_sylk_field(std::string_view record, size_t from, std::string& value) {
  value.clear();
  size_t i = from;
  while (i < record.size()) {
    const size_t mark = record.find(kSylkFieldMark, i);
    if (mark == std::string_view::npos) {
      value.append(record.substr(i));
      return record.size();
    }
    value.append(record.substr(i, mark - i));
    if (mark + 1 < record.size() && record[mark + 1] == kSylkFieldMark) {
      value += kSylkFieldMark;  // a doubled mark stands for one inside the value
      i = mark + 2;
      continue;
    }
    return mark + 1;
  }
  return record.size();
}

const SylkLine& SylkCellReader::next_line() {
  lines_.ReadTextLine(text_);
  const std::string& text = text_;
  line_.empty = text.empty();
  line_.end_record = !text.empty() && text[0] == 'E';
  line_.bounds_record = false;
  // Only the kind and the value are cleared; row, column and reference must survive for records
  // that leave them out.
  line_.cell.kind = SylkValue::kNone;
  line_.cell.value.clear();
  if (!line_.empty && !line_.end_record) read_record(text);
  return line_;
}

void SylkCellReader::read_record(std::string_view text) {
  size_t i = next_sylk_field(text, 0, field_);
  if (field_ == "B") {
    line_.bounds_record = true;
    line_.bounds = parse_bounds(text, i);
    return;
  }
  if (field_ != "C" && field_ != "F") return;
  // Copied because the loop below overwrites field_.
  const char type = field_[0];
  has_value_ = false;
  shared_ = false;
  while (i < text.size()) {
    i = next_sylk_field(text, i, field_);
    if (!field_.empty()) take_field(type, field_[0], std::string_view(field_).substr(1));
  }
  if (type != 'C') return;
  // Decided after all fields are read, so a K value wins over S whichever comes first in the
  // record.
  if (!has_value_ && shared_) line_.cell.kind = SylkValue::kShared;
}

void SylkCellReader::take_field(char record_type, char letter, std::string_view value) {
  SylkCell& cell = line_.cell;
  if (letter == 'X') {
    if (const uint32_t c = within(WholeNumber(value), limits_.columns)) cell.column = c;
  } else if (letter == 'Y') {
    if (const uint32_t r = within(WholeNumber(value), limits_.rows)) cell.row = r;
  }
  if (record_type != 'C') return;
  if (letter == 'K' && !has_value_) {
    const size_t first = value.find(kDoubleQuote);
    const bool is_text = first != std::string_view::npos;
    if (is_text) {
      const size_t last = value.rfind(kDoubleQuote);
      // K"a"b" gives the text a"b. With one double quote, as in K"abc, first and last are the same
      // place and the text runs to the end of the value.
      const size_t end = last > first ? last : value.size();
      cell.value.assign(value.substr(first + 1, end - first - 1));
    } else {
      cell.value.assign(value);
    }
    cell.kind = is_text ? SylkValue::kText : SylkValue::kNumber;
    has_value_ = true;
  } else if (letter == 'S') {
    shared_ = true;
  } else if (letter == 'R') {
    cell.reference_row = WholeNumber(value) - limits_.reference_row_shift;
  } else if (letter == 'C') {
    cell.reference_column = WholeNumber(value);
  }
}

SylkBounds ReadSylkBounds(ByteSource& source) {
  SylkCellReader reader(source, SylkLimits{kNoLimit, kNoLimit, 0});
  SylkBounds largest;
  while (!reader.at_end()) {
    const SylkLine& line = reader.next_line();
    if (line.bounds_record) return line.bounds;
    if (line.end_record) break;
    // Format records and cells without a value move the position but do not enlarge the sheet.
    if (line.cell.kind == SylkValue::kNone) continue;
    largest.rows = std::max(largest.rows, line.cell.row);
    largest.columns = std::max(largest.columns, line.cell.column);
  }
  return largest;
}

}  // namespace kv::formats
