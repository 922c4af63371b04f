// A screen of text fields that the user fills in and hands over with F10: the form behind the
// main menu's Find and new-index screens.
//
// Each field has a label (at its own row, column 1) and an input of `width` positions at (row, col);
// an input wider than the rest of its row runs on at column 1 of the next rows. The field being
// edited has its label in the select colours and its help text on row 24 (when help lines are on);
// the others show their values in the bright pair of set 2. Row 25: "F10" "Continue  " "Esc" "Main
// Menu".
//
// Keys: Up goes to the previous field and Down or Tab to the next (both wrapping); Enter goes to the
// next field, and on the last field hands the form over, as F10 does on any field; Esc cancels.
// A hand-over that fails shows its message on row 24 and the same field is edited again, with every
// typed text kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/screen_end.h"
#include "kvmain/engine_outcome.h"

namespace kv::kvmain {

struct FormField {
  std::string label;
  int label_row = 6;
  int row = 6;
  int col = 1;
  int width = 8;
  std::string help;
  std::string text;  // in: the preset; out: what was typed, without blanks at the ends
};

using common::ScreenEnd;

using FormAccept = std::function<Outcome(std::vector<FormField>& fields)>;

ScreenEnd run_form(common::Console& c, const std::string& title, std::vector<FormField>& fields,
                   const FormAccept& accept);

}  // namespace kv::kvmain
