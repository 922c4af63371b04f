// The cell rules of the field table editor; see field_cells.h.
#include "import/field_cells.h"

#include <algorithm>
#include <cmath>

#include "common/basic_numbers.h"
#include "common/text_utils.h"

namespace kv::import {
namespace {

// Checks an answer typed into one cell of the field table and stores it in the row only when it is
// valid. check_cell picks the rule by column, and the CellVerdict says whether the answer was
// taken or, if not, which text to preset and which message goes with it. An empty answer keeps the
// present value, except for a name, which is required. The functions at the end give a cell's text
// and the columns that a field's type lets the user reach.
CellVerdict accepted() { return CellVerdict{true, {}, {}}; }
CellVerdict refused(std::string preset, std::string message = {}) {
  return CellVerdict{false, std::move(message), std::move(preset)};
}

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

CellVerdict check_flag(FieldRow& r, const std::string& answer) {
  const std::string a = common::upper_cased(common::trim(answer));
  if (a.empty()) return accepted();
  if (a != "Y" && a != "N") return refused(answer);
  r.ImportFlag = a == "Y" ? 1 : 0;
  return accepted();
}

CellVerdict check_name(FieldTable& table, int n, const std::string& answer) {
  const std::string name = common::upper_cased(common::trim(answer));
  if (name.empty()) return refused(answer);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A digit may not come first: "A1" passes, "1A" is refused, and so is a blank inside the name.
    if (!(is_letter(c) || c == '_' || (i > 0 && is_digit(c)))) return refused(answer, "Invalid character in name.   ");
  }
  for (int k = 1; k <= table.FieldCount; ++k) {
    // The field's own row is left out, so its present name can be entered again.
    if (k != n && table.row(k).FieldName == name) return refused(answer, "Duplicate name.   ");
  }
  table.row(n).FieldName = name;
  return accepted();
}

CellVerdict check_type(FieldRow& r, const std::string& answer) {
  const std::string a = common::upper_cased(common::trim_right(answer));
  if (a.empty()) return accepted();
  // Presets the type the field still has, not the wrong answer.
  if (a != "C" && a != "N" && a != "D" && a != "L") return refused(cell_text(r, kColumnType));
  const int16_t type = a[0];
  // Compares with the old type, so it must run before FieldType is overwritten; entering the same
  // type again leaves the width alone.
  if (type != r.FieldType && type == kTypeDate) r.FieldWidth = kDateWidth;
  if (type != r.FieldType && type == kTypeLogical) r.FieldWidth = 1;
  r.FieldType = type;
  return accepted();
}

CellVerdict check_width(FieldRow& r, const std::string& answer) {
  if (!answer.empty()) {
    const double width = common::val(answer);
    if (width < 1 || width > kMaxFieldWidth) return refused(answer);
    // The fraction is cut off before the conversion: 12.7 gives 12.
    r.FieldWidth = common::cint(std::floor(width));
  }
  // Runs for an empty answer too, so a width left over from a character field is brought down to
  // the numeric limit.
  if (r.FieldType == kTypeNumeric) r.FieldWidth = std::min<int16_t>(r.FieldWidth, kMaxNumericWidth);
  return accepted();
}

CellVerdict check_decimals(FieldRow& r, const std::string& answer) {
  if (answer.empty()) return accepted();
  const double value = common::val(answer);
  if (value < 0 || value > kMaxDecimals) return refused(answer);
  const int decimals = static_cast<int>(value);
  // The decimal point takes a place of its own: a width of 5 allows 4 decimals but not 5. No
  // decimals fit any width.
  if (decimals > 0 && decimals + 1 > r.FieldWidth) return refused(answer);
  r.Decimals = static_cast<int16_t>(decimals);
  return accepted();
}

}  // namespace

CellVerdict check_cell(FieldTable& table, int n, int column, const std::string& answer) {
  FieldRow& r = table.row(n);
  switch (column) {
    case kColumnImport:
      return check_flag(r, answer);
    case kColumnName:
      return check_name(table, n, answer);
    case kColumnType:
      return check_type(r, answer);
    case kColumnWidth:
      return check_width(r, answer);
    default:
      return check_decimals(r, answer);
  }
}

std::string cell_text(const FieldRow& row, int column) {
  switch (column) {
    case kColumnImport:
      return row.ImportFlag == 1 ? "Y" : "N";
    case kColumnName:
      return row.FieldName;
    case kColumnType:
      return std::string(1, static_cast<char>(row.FieldType));
    case kColumnWidth:
      return std::to_string(row.FieldWidth);
    default:
      return std::to_string(row.Decimals);
  }
}

// Only numeric fields reach the decimals. Date and logical fields stop at the type, because
// check_type sets their width.
int last_editable_column(int16_t type) {
  if (type == kTypeNumeric) return kColumnDecimals;
  if (type == kTypeCharacter) return kColumnWidth;
  return kColumnType;
}

// Moving from the decimals of a numeric field to a character field, for instance, lands on the
// width.
int limited_column(int column, int16_t type) { return std::clamp(column, 0, last_editable_column(type)); }

}  // namespace kv::import
