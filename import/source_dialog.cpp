// The drive/path/extension screen of the source file dialog and the listing of the source
// directory; see source_dialog.h.
#include "import/source_dialog.h"

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/directory_dialog.h"
#include "common/disk_prompts.h"
#include "common/dos_routines.h"
#include "common/error_handler.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "formats/pellmark_files.h"
#include "import/option_rows.h"

namespace kv::import {
namespace {

using common::Colour;

constexpr int kMessageRow = 24;
constexpr int kDriveRow = 0, kPathRow = 1, kExtensionRow = 2;

// The order of the rows must match kDriveRow, kPathRow and kExtensionRow, because row_value and
// edit_row find the value of a row by its index.
std::vector<LabelledRow> dialog_rows(const SourceDialogText& text) {
  std::vector<LabelledRow> rows = {
      {6, "Drive    : ", 12, 1, "Enter drive of " + text.KindWord + " files"},
      {8, "Path     : ", 12, 64, "Enter path of " + text.KindWord + " files"},
      {10, "File extension : ", 18, 3, "Enter file extension of " + text.KindWord + " file"},
  };
  // The extension row stands last so that dropping it leaves the indexes of drive and path as they
  // are; the focus then moves over two rows.
  if (text.ListMode != 0) rows.pop_back();
  return rows;
}

std::string row_value(const ImportState& st, int row) {
  // SourceDrive is held with its colon ("C:"), but the field takes one character.
  if (row == kDriveRow) return st.SourceDrive.substr(0, 1);
  if (row == kPathRow) return st.SourcePath;
  return st.SourceExtension;
}

void draw_screen(ImportProgram& p, const SourceDialogText& text, const std::vector<LabelledRow>& rows) {
  common::open_screen(p.screen(), text.DialogTitle);
  show_key_line(p, {{"F10", "Continue"}});
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    draw_labelled_row(p, rows[static_cast<size_t>(i)], row_value(p.state, i));
  }
}

// The current directory of drive `letter` in normal form, or the run-time error of DOS's refusal.
int drive_directory(ImportProgram& p, char letter, std::string& path) {
  // The drive number passed on is letter - 64, so A gives 1 and Z gives 26. Other characters,
  // among them the '\0' that accept_drive makes of an empty answer, are refused before DOS is
  // asked.
  if (letter < 'A' || letter > 'Z') return common::basic_error::kBadFileName;
  std::string directory;
  const int error = common::file_io::try_dos(p.pc, [&] {
    return static_cast<uint8_t>(common::get_directory(p.pc, static_cast<uint8_t>(letter - 64), directory));
  });
  if (error != 0) return error;
  path = common::normalise_path(common::trim_right(directory));
  return 0;
}

// False when the drive was refused (the drive error was shown and the drive stays as it was).
bool accept_drive(ImportProgram& p, const std::string& answer) {
  const char letter = answer.empty() ? '\0' : common::upper_char(answer[0]);
  const std::string drive = std::string(1, letter) + ":";
  // The same drive again must not go on: the path the user has entered would be replaced by the
  // current directory of the drive.
  if (drive == p.state.SourceDrive) return true;
  std::string path;
  if (drive_directory(p, letter, path) != 0) {
    ShowDriveError(p);
    return false;
  }
  // Drive and path change together, and only after DOS has answered for the drive, so a refusal
  // leaves the old pair whole.
  p.state.SourceDrive = drive;
  p.state.SourcePath = path;
  return true;
}

// Edits row `focus` until its answer is accepted; the ending key is left in console.key.
void edit_row(ImportProgram& p, const std::vector<LabelledRow>& rows, int focus) {
  const LabelledRow& r = rows[static_cast<size_t>(focus)];
  ImportState& st = p.state;
  // Only a refused drive repeats the edit. A path is merely brought into normal form here; whether
  // it exists shows when list_source_files enters it.
  for (;;) {
    edit_labelled_row(p, r, row_value(st, focus));
    const std::string& answer = p.console.fld_result;
    if (focus == kDriveRow && !accept_drive(p, answer)) continue;
    if (focus == kPathRow) st.SourcePath = common::normalise_path(answer);
    if (focus == kExtensionRow) st.SourceExtension = common::upper_cased(common::trim_right(answer));
    // An accepted drive can have brought its own path, so the path row is redrawn though the focus
    // is not on it.
    if (focus == kDriveRow) draw_labelled_row(p, rows[kPathRow], st.SourcePath);
    show_row_value(p, r, row_value(st, focus));
    return;
  }
}

void blank_message_rows(common::Screen& s) {
  s.use(Colour::kNormal, 1);
  for (int row = kMessageRow; row <= kMessageRow + 1; ++row) {
    s.at(row, 1);
    s.blank_line();
  }
}

void show_no_files(ImportProgram& p) {
  common::Screen& s = p.screen();
  blank_message_rows(s);
  s.at(kMessageRow, 1);
  s.print_in(Colour::kBright, 3, "No `" + p.state.SourceExtension + "' files on drive " + p.state.SourceDrive);
  s.at(kMessageRow + 1, 1);
  common::press_enter(p.console);
}

}  // namespace

void ShowDriveError(ImportProgram& p) {
  common::Screen& s = p.screen();
  blank_message_rows(s);
  s.at(kMessageRow, 1);
  s.print_in(Colour::kBright, 3, "Drive/Subdirectory error!");
  s.error_beep();
  s.at(kMessageRow + 1, 1);
  common::press_enter(p.console);
  s.at(kMessageRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
}

SourceListing list_source_files(ImportProgram& p, int list_mode) {
  SourceListing listing;
  const ImportState& st = p.state;
  // A directory that cannot be entered ends the listing with `entered` false, which
  // SelectSourceFile tells apart from a directory without matching files. The program directory is
  // entered again on this way out too, with its result left unchecked.
  if (common::enter_directory(p.pc, st.SourceDrive, st.SourcePath) != 0) {
    common::enter_directory(p.pc, p.shared.program_drive, p.shared.program_path);
    return listing;
  }
  listing.entered = true;
  common::FileSearch search;
  std::string entry(common::kFoundEntrySize, ' ');
  // The pattern holds no path, for example "C:*.TXT", and so depends on the source directory being
  // the current one.
  const std::string pattern = st.SourceDrive + "*." + st.SourceExtension;
  // Each call of find_file goes on from the state in `search`. The loop stops at kMaxListedFiles
  // names, and matches after that are left out.
  while (static_cast<int>(listing.names.size()) < kMaxListedFiles) {
    common::find_file(p.pc, search, pattern, entry);
    // A blank first name character means there are no more matches. A disk error ends the search
    // in the same way, and the names found so far are kept.
    if (entry[1] == ' ' || entry[1] == common::kSearchDiskError) break;
    // Index 0 is not part of the name: the base name fills 1 to 8 and the extension 9 to 11, both
    // padded with blanks. "README  " and "TXT" become "README.TXT"; the blanks of a short
    // extension stay until find_typed or choose_from_list trims them.
    const std::string base = common::trim_right(entry.substr(1, 8));
    if (list_mode == 0) {
      listing.names.push_back(base + "." + entry.substr(9, 3));
    } else if (std::optional<std::string> database = formats::pellmark_listed_name(base)) {
      listing.names.push_back(*database);
    }
  }
  // Failing to get back is a run-time error, because the program would otherwise run on with the
  // source directory as its current one.
  if (common::enter_directory(p.pc, p.shared.program_drive, p.shared.program_path) != 0) {
    common::raise_path_error("source file list");
  }
  return listing;
}

ScreenEnd SelectSourceFile(ImportProgram& p, const SourceDialogText& text) {
  const std::vector<LabelledRow> rows = dialog_rows(text);
  const int count = static_cast<int>(rows.size());
  int focus = kDriveRow;
  draw_screen(p, text, rows);
  for (;;) {
    edit_row(p, rows, focus);
    const RowKey key = classify_row_key(p.console);
    if (key == RowKey::kEsc) return ScreenEnd::kBack;
    if (key != RowKey::kF10) {
      focus = moved_focus(focus, key, count);
      continue;
    }
    const SourceListing listing = list_source_files(p, text.ListMode);
    if (!listing.entered) {
      ShowDriveError(p);
      // No redraw is needed, since the error used only the message rows; the user goes on editing
      // the row that had the focus.
      continue;
    }
    if (listing.names.empty()) {
      show_no_files(p);
    } else if (choose_from_list(p, text, listing.names)) {
      return ScreenEnd::kContinue;
    }
    // The file list has covered the screen, or the message about missing files stands on it, so
    // the whole screen is drawn again with the values and the focus kept.
    draw_screen(p, text, rows);
  }
}

}  // namespace kv::import
