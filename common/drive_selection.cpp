// The drive selection screen and the check of a drive and path; see drive_selection.h.
#include "common/drive_selection.h"

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/chaining.h"
#include "common/directory_dialog.h"
#include "common/disk_prompts.h"
#include "common/dos_routines.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "platform/dos_calls.h"

namespace kv::common {
namespace {

// Lets the user edit a drive and a path as one working pair, and hands the pair back only after a
// real write has been tried there. drive_selection draws the screen and runs edit_fields, which
// passes the focus between edit_drive and edit_path until a field ends with something other than a
// move or another try. Both fields change the same Pair, and a new drive letter replaces its path
// as well. F10 leads on to check_drive_path, while a refusal restarts the loop from the pair held
// at entry.
constexpr int kDriveRow = 6;
constexpr int kPathRow = 8;
constexpr int kValueColumn = 10;
constexpr int kLabelWidth = 8;  // "Drive  :" and "Path   :"
constexpr int kPathPositions = 64;
constexpr int kMessageRow = 24;

// The errors of the write test that still prove the directory is there.
bool usable_despite(int error) {
  return error == basic_error::kFileNotFound || error == basic_error::kDiskFull ||
         error == basic_error::kTooManyFiles || error == basic_error::kPermissionDenied;
}

struct Pair {
  std::string drive;
  std::string path;
};

void draw_values(Console& c, const Pair& now) {
  Screen& s = c.screen;
  s.at(kDriveRow, kValueColumn);
  s.print_in(Colour::kBright, 2, now.drive.substr(0, 1));
  s.at(kPathRow, kValueColumn);
  // The whole field is blanked before the path is printed, so a shorter path leaves no tail of a
  // longer one behind.
  s.scr_count = kPathPositions;
  s.use(Colour::kNormal, 1);
  s.blank_at();
  s.print_in(Colour::kBright, 2, now.path);
}

void draw_selection(Console& c, const Pair& now) {
  Screen& s = c.screen;
  open_screen(s, "D r i v e   S e l e c t i o n");
  s.at(25, 1);
  show_caption(s, "F10", "Continue");
  s.at(kDriveRow, 1);
  s.print_in(Colour::kNormal, 1, "Drive  : ");
  s.at(kPathRow, 1);
  s.print_in(Colour::kNormal, 1, "Path   : ");
  draw_values(c, now);
}

void paint_labels(Console& c, int focus) {
  Screen& s = c.screen;
  // draw_values leaves scr_count at 64, so the label width has to be set again before painting.
  s.scr_count = kLabelWidth;
  s.at(kDriveRow, 1);
  s.paint_in(focus == 0 ? Colour::kSelect : Colour::kNormal);
  s.at(kPathRow, 1);
  s.paint_in(focus == 1 ? Colour::kSelect : Colour::kNormal);
}

// A refusal: the message on row 24 in the message colours, the Enter prompt on row 25.
void refuse(Console& c, std::string_view message) {
  Screen& s = c.screen;
  s.use(Colour::kBright, 3);
  s.at(kMessageRow, 1);
  s.blank_line();
  s.print_in(Colour::kBright, 3, message);
  s.at(kMessageRow + 1, 1);
  // The wait keeps the message readable, because drive_selection draws the screen again straight
  // after a refusal.
  press_enter(c);
}

enum class FieldResult { kNext, kPrevious, kDone, kCancelled, kAgain, kRefused };

// The key that ended a field; any key but the moving ones, F10 and Esc beeps and edits it again.
FieldResult after_key(Console& c) {
  const SharedBlock& shared = c.shared;
  if (c.key == kEscKey) return FieldResult::kCancelled;
  if (c.key == shared.key_f10) return FieldResult::kDone;
  if (c.key == shared.key_up) return FieldResult::kPrevious;
  if (c.key == shared.key_down || c.key == kEnterKey) return FieldResult::kNext;
  c.screen.error_beep();
  return FieldResult::kAgain;
}

// The drive field; a new letter brings that drive's current directory, or "Drive Error  ".
FieldResult edit_drive(Console& c, Pair& now) {
  c.screen.at(kDriveRow, kValueColumn);
  c.fld_max = 1;
  c.fld_init = now.drive.substr(0, 1);
  field_entry(c);
  // Esc is tested before the field's result is read, so a half-typed value never reaches the pair.
  if (c.key == kEscKey) return FieldResult::kCancelled;
  const std::string answer = upper_cased(trim(c.fld_result));
  if (answer.empty() || answer[0] < 'A') {
    c.screen.error_beep();
    return FieldResult::kAgain;
  }
  // Typing the letter that is already there, in either case, keeps the edited path; just a
  // different letter fetches a directory.
  if (now.drive.empty() || answer[0] != upper_char(now.drive[0])) {
    std::string directory;
    // DOS counts drives from 1 here: "C" gives 67 - 65 + 1 = 3. A character just past "Z", such as
    // "[", gives 27 and is refused without asking DOS.
    const int drive_number = static_cast<unsigned char>(answer[0]) - 'A' + 1;
    if (drive_number > 26 || get_directory(c.pc, static_cast<uint8_t>(drive_number), directory) != 0) {
      refuse(c, "Drive Error  ");
      return FieldResult::kRefused;
    }
    now = Pair{answer.substr(0, 1) + ":", normalise_path(directory)};
  }
  draw_values(c, now);
  return after_key(c);
}

FieldResult edit_path(Console& c, Pair& now) {
  c.screen.at(kPathRow, kValueColumn);
  c.fld_max = kPathPositions;
  c.fld_init = now.path;
  field_entry(c);
  if (c.key == kEscKey) return FieldResult::kCancelled;
  // A field left blank keeps the old path, and the redraw below brings it back on the screen.
  if (!trim(c.fld_result).empty()) now.path = normalise_path(c.fld_result);
  draw_values(c, now);
  return after_key(c);
}

// The two fields until F10, Esc or a refusal of the drive letter.
FieldResult edit_fields(Console& c, Pair& now) {
  int focus = 0;
  for (;;) {
    paint_labels(c, focus);
    const FieldResult r = focus == 0 ? edit_drive(c, now) : edit_path(c, now);
    switch (r) {
      case FieldResult::kNext:
      case FieldResult::kPrevious:  // with two fields, either way is the other one
        focus = 1 - focus;
        break;
      case FieldResult::kAgain:
        break;
      // Done, cancelled and refused end the editing; the caller tells them apart.
      default:
        return r;
    }
  }
}

}  // namespace

// Leaves the machine in the directory when entering it succeeds. Any failure to enter is reported
// as the one path error, whatever code enter_directory gave.
int check_drive_path(pc::Machine& pc, std::string_view drive, std::string_view path) {
  if (enter_directory(pc, drive, path) != 0) return basic_error::kPathFileAccessError;
  // The three parts are joined without a separator, so the path must already end in a backslash:
  // "C:", "\DATA\" and "KV.TST" give "C:\DATA\KV.TST".
  const std::string name = std::string(drive) + std::string(path) + std::string(kWriteTestName);
  const file_io::Attempt created = file_io::try_create(pc, name);
  int error = created.error;
  if (error == 0) {
    error = file_io::try_dos(pc, [&] { return pc::dos::close(pc, created.handle).error; });
    // The delete is tried even when the close failed, so that the test file is not left behind
    // needlessly; the close error still wins over a delete error.
    const int removed = file_io::try_dos(pc, [&] { return pc::dos::remove(pc, name).error; });
    if (error == 0) error = removed;
  }
  return usable_despite(error) ? 0 : error;
}

ScreenEnd drive_selection(Console& c, std::string& drive, std::string& path) {
  // This copy is what each refusal goes back to. The caller's strings are written just once, after
  // the check has passed, which is why Esc can simply return.
  const Pair entry{drive, resolved_path(c.pc, drive, path)};
  Pair now = entry;
  for (;;) {
    draw_selection(c, now);
    const FieldResult r = edit_fields(c, now);
    if (r == FieldResult::kCancelled) return ScreenEnd::kBack;
    // edit_drive has already shown its message and waited, so no second report is made.
    if (r == FieldResult::kRefused) {
      now = entry;
      continue;
    }
    new_disk_prompt(c, now.drive);
    if (check_drive_path(c.pc, now.drive, now.path) == 0) {
      drive = now.drive;
      path = now.path;
      return ScreenEnd::kContinue;
    }
    c.screen.error_beep();
    // The message needs the rejected pair, so it is built before the entry values are put back.
    refuse(c, "Error reading drive/path: " + now.drive + now.path);
    now = entry;
  }
}

}  // namespace kv::common
