// The import field table: one row per source column, saying whether the column becomes a field of
// the new database and under which name, type, width and decimal places.
//
// Rows are numbered 1..kMaxFields; `FieldCount` of them are in use. Invariants kept by the routines
// here (the editor of fields_adjust.h keeps them for what the user types):
//   1. FieldType is the character code of "C", "N", "D" or "L".
//   2. FieldWidth is 1..254; after `FixWidthsByType` a "D" row is 8 wide and an "L" row 1.
//   3. After `NormaliseNames` every name of rows 1..FieldCount is 1..10 characters, a letter A..Z
//      first and then letters, digits and "_", and no two of these rows share a name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::import {

inline constexpr int kMaxFields = 128;
inline constexpr int kMaxNameLength = 10;
inline constexpr int kMaxFieldWidth = 254;
inline constexpr int kMaxNumericWidth = 19;
inline constexpr int kMaxDecimals = 14;
inline constexpr int kDateWidth = 8;

inline constexpr int16_t kTypeCharacter = 'C';
inline constexpr int16_t kTypeNumeric = 'N';
inline constexpr int16_t kTypeDate = 'D';
inline constexpr int16_t kTypeLogical = 'L';

struct FieldRow {
  int16_t ImportFlag = 1;
  std::string FieldName;
  int16_t FieldType = kTypeCharacter;
  int16_t FieldWidth = 10;
  int16_t Decimals = 0;
  int16_t StartColumn = 0;  // used by fixed-column tables only
  int16_t InputWidth = 0;   // used by fixed-column tables only
  std::string ValueText;    // the value of the row being assembled
};

struct FieldTable {
  std::array<FieldRow, kMaxFields> rows{};
  int FieldCount = 0;

  // Row n, 1-based.
  FieldRow& row(int n) { return rows[static_cast<size_t>(n - 1)]; }
  const FieldRow& row(int n) const { return rows[static_cast<size_t>(n - 1)]; }
};

// "FIELD" + n.
std::string default_field_name(int n);

// Every row: imported, named "FIELD" + n, "C" of width 10, `default_decimals` places.
void SetDefaultFieldTable(FieldTable& table, int default_decimals);

// When examining: every row becomes "N" of width 1, before the reader looks at the data.
void StartExamination(FieldTable& table, bool examine_file);

// A value the reader found in column `column` (1-based): a longer text widens the column (at most
// 254), a value the reader calls text (a label, a quoted string, an empty one) makes it "C".
void NoteExaminedValue(FieldTable& table, int column, std::string_view value, bool is_text);

// "D" rows get width 8, "L" rows width 1.
void FixWidthsByType(FieldTable& table);

// After a reader's examination: FieldCount at most kMaxFields, then `FixWidthsByType`.
void FinishExamination(FieldTable& table);

// Names made valid and unique, rows 1..FieldCount in order; see field_table.cpp. Returns true when
// the suffix characters ran out for some name (the caller beeps).
bool NormaliseNames(FieldTable& table);

}  // namespace kv::import
