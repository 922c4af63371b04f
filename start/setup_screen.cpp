// The drive/path set-up screen; see setup_screen.h.
#include "start/setup_screen.h"

#include <string>
#include <string_view>

#include "common/directory_dialog.h"
#include "common/disk_prompts.h"
#include "common/dos_routines.h"
#include "common/prompts.h"
#include "common/row_message.h"
#include "common/text_utils.h"

namespace kv::start {
namespace {

using common::Colour;
using common::Console;
using common::Screen;
using common::SharedBlock;

// One row of the field table. Drawing, focus and editing all work from these numbers, so a field
// is moved or relabelled here and nowhere else.
struct SetupField {
  int row;
  std::string_view label;
  // One less than the length of the label, so the blank after the colon is not painted: "Enter
  // data drive : " has 19 characters and a width of 18.
  int label_width;  // the cells painted while the field has the focus
  int value_col;
  // Used twice: as the width to which the shown value is padded or cut, and as the editor's limit
  // fld_max.
  int positions;
  std::string_view help;
};

// The order must match the field numbers below, since field(n) takes row n - 1. The adapter field
// has to stay last, because last_field hides it by shortening the range.
constexpr SetupField kFields[] = {
    {6, "Enter data drive : ", 18, 20, 1, "Enter drive where databases are stored"},
    {8, "Enter data path  : ", 18, 20, 60, "Enter the sub-directory where databases are stored"},
    {10, "Use default database     [Y/N] : ", 32, 34, 1, "Use last selected database in drive/path"},
    {12, "Is program drive a hard disk  [Y/N] : ", 37, 39, 1,
     "If program drive is a hard disk, diskette `swap' messages will be suppressed"},
    {14, "IBM Color Graphics Adapter  [Y/N] : ", 35, 37, 1,
     "If using an IBM Color Graphics Adapter, delay character output to prevent `snow'"},
};

constexpr int kDriveField = 1;
constexpr int kPathField = 2;
constexpr int kDatabaseField = 3;
constexpr int kHardDiskField = 4;
constexpr int kAdapterField = 5;
// Both answers are non-zero, because 0 in `adapter` means that there is no such field. Answering N
// therefore stores 2, and the field stays on the screen.
constexpr int kRetraceWait = 1;
constexpr int kNoRetraceWait = 2;

// n counts from 1 and is not checked, so callers must keep it within 1 to 5.
const SetupField& field(int n) { return kFields[n - 1]; }

// The one place that decides whether field 5 exists; drawing and both directions of focus movement
// take their limit from it.
int last_field(const SharedBlock& shared) { return shared.adapter != 0 ? kAdapterField : kHardDiskField; }

std::string yes_no(bool yes) { return yes ? "Y" : "N"; }

// The value of field n as the screen shows it (and the editor starts with it).
std::string value_text(const SharedBlock& shared, const StartVariables& v, int n) {
  switch (n) {
    case kDriveField:
      // substr also accepts an empty drive and gives an empty text, which show_value pads to one
      // blank.
      return shared.data_drive.substr(0, 1);
    case kPathField:
      return shared.data_path;
    case kDatabaseField:
      return yes_no(v.use_last_database == 1);
    case kHardDiskField:
      return yes_no(shared.hard_disk == 1);
    default:
      return yes_no(shared.adapter == kRetraceWait);
  }
}

void show_value(Console& c, const StartVariables& v, int n) {
  Screen& s = c.screen;
  std::string text = value_text(c.shared, v, n);
  // The padding wipes what a longer earlier value left on the row; a path of more than 60
  // characters shows its first 60.
  text.resize(static_cast<size_t>(field(n).positions), ' ');
  s.at(field(n).row, field(n).value_col);
  s.print_in(Colour::kBright, 2, text);
}

void draw_screen(Console& c, const StartVariables& v) {
  Screen& s = c.screen;
  s.clear_screen();
  s.scr_title = "D r i v e  /  P a t h   S e t u p";
  s.show_title();
  s.draw_rule();
  s.at(25, 1);
  common::show_caption(s, "F10", "Continue  ");
  common::show_caption(s, "Esc", "Return to DOS");
  for (int n = 1; n <= last_field(c.shared); ++n) {
    s.at(field(n).row, 1);
    s.print_in(Colour::kNormal, 1, field(n).label);
    show_value(c, v, n);
  }
}

void paint_label(Screen& s, int n, Colour colour) {
  s.at(field(n).row, 1);
  // paint_in is given no length: it takes the number of cells from scr_count and starts at the
  // cursor, so both are set before the call.
  s.scr_count = static_cast<int16_t>(field(n).label_width);
  s.paint_in(colour, 1);
}

// How the answer of a field was taken.
enum class Answer { kTaken, kRefused, kRedraw };

// Stores the new letter first and asks DOS afterwards, so a failure has to undo the change. The
// path is replaced only when the letter really changed.
Answer take_drive(Console& c, StartVariables& v) {
  SharedBlock& shared = c.shared;
  const std::string answer = common::upper_cased(common::trim(c.fld_result));
  // The cast keeps characters above 127 from counting as negative and so as below "A". A digit
  // such as "3" (51) is below "A" (65) and is refused.
  if (answer.empty() || static_cast<unsigned char>(answer[0]) < 'A') return Answer::kRefused;
  const char before = shared.data_drive.empty() ? '\0' : common::upper_char(shared.data_drive[0]);
  shared.data_drive = answer.substr(0, 1) + ":";
  // With the same letter the path must stay, or passing through this field with Enter would
  // replace a path the user typed by the drive's current directory.
  if (answer[0] == before) return Answer::kTaken;
  std::string directory;
  const int drive_number = static_cast<unsigned char>(answer[0]) - '@';  // A: is 1
  if (common::get_directory(c.pc, static_cast<uint8_t>(drive_number), directory) != 0) {
    refuse_on_row_24(c, "Subdirectory error  ");
    // The fallback is the saved pair, not the values from before this edit; drive and path go back
    // together so that they still belong to each other.
    shared.data_drive = v.saved_data_drive;
    shared.data_path = v.saved_data_path;
    return Answer::kRedraw;
  }
  shared.data_path = common::normalise_path(directory);
  // The caller repaints just the field being edited, so the path on its own row must be shown from
  // here.
  show_value(c, v, kPathField);
  return Answer::kTaken;
}

// A Y/N field: an empty answer keeps the value, Y and N set it, anything else is refused.
Answer take_yes_no(Console& c, StartVariables& v, int n) {
  const std::string answer = common::trim(c.fld_result);
  if (answer.empty()) return Answer::kTaken;
  const char letter = common::upper_char(answer[0]);
  if (letter != 'Y' && letter != 'N') return Answer::kRefused;
  const bool yes = letter == 'Y';
  if (n == kDatabaseField) v.use_last_database = yes ? 1 : 0;
  if (n == kHardDiskField) c.shared.hard_disk = yes ? 1 : 0;
  if (n == kAdapterField) c.shared.adapter = static_cast<int16_t>(yes ? kRetraceWait : kNoRetraceWait);
  return Answer::kTaken;
}

Answer take_answer(Console& c, StartVariables& v, int n) {
  if (n == kDriveField) return take_drive(c, v);
  if (n == kPathField) {
    c.shared.data_path = common::normalise_path(c.fld_result);
    return Answer::kTaken;
  }
  return take_yes_no(c, v, n);
}

// One edit of field n, from the help line to the repainted label.
Answer edit_setup_field(Console& c, StartVariables& v, int n) {
  Screen& s = c.screen;
  s.help_text = std::string(field(n).help);
  s.show_help_line();
  paint_label(s, n, Colour::kReverse);
  s.at(field(n).row, field(n).value_col);
  c.fld_max = static_cast<int16_t>(field(n).positions);
  c.fld_init = value_text(c.shared, v, n);
  common::field_entry(c);
  // Esc skips take_answer, so what was typed is dropped and an invalid answer cannot hold the user
  // on the screen.
  const Answer answer = c.key == common::kEscKey ? Answer::kTaken : take_answer(c, v, n);
  if (answer == Answer::kRedraw) return answer;
  // Shows the stored value, not the typed text: "y" comes back as "Y", and a refused answer gives
  // way to the old value.
  show_value(c, v, n);
  paint_label(s, n, Colour::kNormal);
  return answer;
}

// With four fields, 4 is followed by 1, and going up from 1 leads to 4; with the adapter field the
// same holds for 5.
int next_field(const SharedBlock& shared, int n) { return n >= last_field(shared) ? 1 : n + 1; }
int previous_field(const SharedBlock& shared, int n) { return n <= 1 ? last_field(shared) : n - 1; }

}  // namespace

// The outer loop draws the whole screen, the inner one edits field after field until a redraw is
// asked for. The focus lives in `v`, so it survives both a redraw and a return to the caller.
ScreenEnd setup_screen(Console& c, StartVariables& v) {
  const SharedBlock& shared = c.shared;
  for (;;) {
    draw_screen(c, v);
    Answer answer = Answer::kTaken;
    while (answer != Answer::kRedraw) {
      answer = edit_setup_field(c, v, v.setup_field);
      if (answer == Answer::kRedraw) {
        v.setup_field = kDriveField;  // whichever key left the refusal, the screen comes back
        // Goes to the loop condition, which now fails, so the outer loop draws again. The key
        // tests below are skipped: an Esc or F10 that ended the refusal must not also end the
        // set-up screen.
        continue;
      }
      if (c.key == common::kEscKey) return ScreenEnd::kBack;
      if (answer == Answer::kRefused) {
        // The focus is left alone and the F10 test is not reached, so F10 cannot leave the screen
        // with a refused answer.
        c.screen.error_beep();
        continue;
      }
      if (c.key == shared.key_f10)
        return ScreenEnd::kContinue;
      else if (c.key == shared.key_up)
        v.setup_field = static_cast<int16_t>(previous_field(shared, v.setup_field));
      else if (c.key == shared.key_down || c.key == common::kEnterKey) {
        v.setup_field = static_cast<int16_t>(next_field(shared, v.setup_field));
      }
    }
  }
}

}  // namespace kv::start
