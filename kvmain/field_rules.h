// The rules of a field's value on the record form: what the user edits for a stored value, and the
// stored value a typed text gives, or why it gives none.
//
//   type  edited as                                stored as
//   C     the text, blanks at the end removed      left-aligned, blank-padded to the width
//   N     the number without blanks                right-aligned with exactly its decimals
//   D     month/day/year with the date separator   YYYYMMDD of a real calendar day; 8 blanks
//   L     Y, N, T or F (either case), or a blank   the letter in capitals, or a blank
//   M     not edited on the form                   the memo's block number (memo_file.h)
// An empty text stores the empty value of every type (blanks). A value that cannot be stored is
// refused with a message that names the field and says what it takes; nothing is cut or rounded
// away silently except decimals beyond the field's.
#pragma once

#include <string>
#include <string_view>

#include "common/shared_block.h"

namespace kv::kvmain {

struct FieldRule {
  std::string name;
  char type = 'C';
  int length = 1;
  int decimals = 0;
};

// The rule of field `field` (1-based) of the current database.
FieldRule field_rule(const common::SharedBlock& shared, int field);

// Positions of the field's input on the form.
int edit_width(const FieldRule& rule);

// The text the user edits for `stored`.
std::string editable_text(const FieldRule& rule, std::string_view stored, std::string_view separator);

struct TypedValue {
  std::string stored;   // the stored value, exactly `length` characters, when `problem` is empty
  std::string problem;  // why the text cannot be stored
  bool ok() const { return problem.empty(); }
};

TypedValue stored_from_typed(const FieldRule& rule, std::string_view typed, int current_year);

}  // namespace kv::kvmain
