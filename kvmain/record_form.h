// One record as a form: every field with its name, type and width and its value, edited under the
// field's rules (field_rules.h); memo fields show the first line of their text and open the memo
// editor (memo_editor.h) with Enter.
//
//   row 1        " R e c o r d", or " A p p e n d   R e c o r d" for a new record
//   row 3        "Database : " name, "Record : " n " of " count (or "new"), "Deleted" when marked
//   rows 5-22    18 fields from the first shown: the name in columns 1-10, the type at 12, the
//                width at 14 ("9.2" with decimals), the value from column 22 (58 positions; a longer
//                character field scrolls sideways in them)
//   row 24       the rule of the field being edited; row 25 the captions
// Keys: Up and Shift-Tab go to the previous field, Down, Tab and Enter to the next (wrapping);
// F10 writes (an unchanged record is left as it is), Esc leaves without writing; PgUp and PgDn leave for the previous or next record
// when nothing was changed (a changed record must be written or left first).
// A memo longer than the editor can hold (written by another program) is shown by its beginning
// and cannot be changed here, so that its end is never lost.
// A text that its field cannot store is refused on row 24 and edited again as typed, so that a
// write only ever sees values that fit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/console.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"

namespace kv::kvmain {

enum class FormEnd { kLeft, kWritten, kPrevious, kNext };

struct RecordFormData {
  uint16_t record = 0;  // 0 for a new record
  uint16_t count = 0;
  RecordView stored;               // the values as the file holds them
  std::vector<std::string> memos;  // per field: the memo text of a memo field, else empty
  std::vector<bool> memo_cut;      // per field: the memo is longer than a memo text here can be
};

// What F10 hands over: the new values with, per field, whether the memo text changed (and to what).
struct RecordEdit {
  RecordView values;
  std::vector<bool> memo_changed;
  std::vector<std::string> memos;
};

using RecordWrite = std::function<Outcome(RecordEdit& edit)>;

FormEnd record_form(common::Console& c, const RecordFormData& data, const RecordWrite& write);

// The first line of a memo text as the form shows it: up to `width` characters, "..." when more
// follows; "(empty)" for no text.
std::string memo_preview(const std::string& text, size_t width);

}  // namespace kv::kvmain
