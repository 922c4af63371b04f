// The field table's defaults, the examination rules and the name normalisation; see field_table.h.
//
// NormaliseNames, for rows n = 1..FieldCount in order:
//   1. The first 10 characters, upper-cased, without trailing blanks; empty becomes "FIELD" + n.
//   2. Letters stay; digits and "_" stay except in the first position; "#" becomes "N"; any other
//      character becomes "_", or "X" in the first position.
//   3. While an earlier row j has the same name: among rows j..n-1, the names one character longer
//      that start with this name (or, for a 10-character name, that share its first 9 characters)
//      give their highest last character (a blank when there is none); the next character after it
//      ("2" after a blank, "A" after "9", "_" after "Z", otherwise the next code) is appended, or
//      replaces the 10th character. After "_" no character is left: the name then becomes the first
//      "FIELD" + k (k = n, n + 1, ...) that no earlier row holds, so that the loop always ends.
#include "import/field_table.h"

#include <algorithm>

#include "common/text_utils.h"

namespace kv::import {
namespace {

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string valid_characters(std::string name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (is_letter(c) || (i > 0 && (is_digit(c) || c == '_'))) continue;
    if (c == '#') {
      name[i] = 'N';
    } else {
      name[i] = i == 0 ? 'X' : '_';
    }
  }
  return common::trim_right(name);
}

// The first earlier row (1..n-1) holding `name`, or 0.
int earlier_row_named(const FieldTable& table, int n, const std::string& name) {
  for (int j = 1; j < n; ++j) {
    if (table.row(j).FieldName == name) return j;
  }
  return 0;
}

// The suffix character that follows the highest one used by rows j..n-1; 0 when none is left.
char next_suffix(const FieldTable& table, int j, int n, const std::string& name) {
  const bool full = static_cast<int>(name.size()) >= kMaxNameLength;
  const std::string_view stem = full ? std::string_view(name).substr(0, kMaxNameLength - 1) : std::string_view(name);
  char highest = ' ';
  for (int k = j; k < n; ++k) {
    const std::string& other = table.row(k).FieldName;
    if (other.size() != stem.size() + 1 || other.compare(0, stem.size(), stem) != 0) continue;
    highest = std::max(highest, other.back(),
                       [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
  }
  if (highest == ' ') return '2';
  if (highest == '9') return 'A';
  if (highest == 'Z') return '_';
  if (highest == '_') return 0;
  return static_cast<char>(highest + 1);
}

std::string unused_default_name(const FieldTable& table, int n) {
  for (int k = n;; ++k) {
    std::string candidate = default_field_name(k);
    if (earlier_row_named(table, n, candidate) == 0) return candidate;
  }
}

}  // namespace

std::string default_field_name(int n) { return "FIELD" + std::to_string(n); }

void SetDefaultFieldTable(FieldTable& table, int default_decimals) {
  for (int n = 1; n <= kMaxFields; ++n) {
    FieldRow& r = table.row(n);
    r.ImportFlag = 1;
    r.FieldName = default_field_name(n);
    r.FieldType = kTypeCharacter;
    r.FieldWidth = 10;
    r.Decimals = static_cast<int16_t>(default_decimals);
  }
}

void StartExamination(FieldTable& table, bool examine_file) {
  if (!examine_file) return;
  for (FieldRow& r : table.rows) {
    r.FieldType = kTypeNumeric;
    r.FieldWidth = 1;
  }
}

void NoteExaminedValue(FieldTable& table, int column, std::string_view value, bool is_text) {
  if (column < 1 || column > kMaxFields) return;
  FieldRow& r = table.row(column);
  const int length = static_cast<int>(std::min<size_t>(value.size(), kMaxFieldWidth));
  if (length > r.FieldWidth) r.FieldWidth = static_cast<int16_t>(length);
  if (is_text) r.FieldType = kTypeCharacter;
}

void FixWidthsByType(FieldTable& table) {
  for (FieldRow& r : table.rows) {
    if (r.FieldType == kTypeDate) r.FieldWidth = kDateWidth;
    if (r.FieldType == kTypeLogical) r.FieldWidth = 1;
  }
}

void FinishExamination(FieldTable& table) {
  table.FieldCount = std::min(table.FieldCount, kMaxFields);
  FixWidthsByType(table);
}

bool NormaliseNames(FieldTable& table) {
  bool ran_out = false;
  for (int n = 1; n <= table.FieldCount; ++n) {
    std::string name = common::upper_cased(std::string_view(table.row(n).FieldName).substr(0, kMaxNameLength));
    name = common::trim_right(name);
    if (name.empty()) name = default_field_name(n);
    name = valid_characters(name);
    for (int j = earlier_row_named(table, n, name); j != 0; j = earlier_row_named(table, n, name)) {
      const char suffix = next_suffix(table, j, n, name);
      if (suffix == 0) {
        ran_out = true;
        name = unused_default_name(table, n);
      } else if (static_cast<int>(name.size()) < kMaxNameLength) {
        name += suffix;
      } else {
        name.back() = suffix;
      }
    }
    table.row(n).FieldName = name;
  }
  return ran_out;
}

}  // namespace kv::import
