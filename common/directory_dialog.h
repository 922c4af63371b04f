// The file directory dialog: a listing of the files of one kind in one drive and directory, a line
// where the user types a name for a new file, and F4 to move to another drive or directory.
//
// Guarantees:
//   1. The dialog never returns a directory it could not enter: every directory it lists was made
//      current first, and the drive selection only hands back a drive and path that passed its check.
//   2. An accepted name is 1 to 8 characters (6 with `dlg_strip_dr`) of A..Z, 0..9 and "$", and it
//      is never the current database in its own directory. When a file of that name exists the user
//      has agreed to replace it (`dlg_overwrite` 1); otherwise `dlg_overwrite` is 0.
//   3. The list keeps at most 200 names; the pages show 100 names each. When more files were found
//      than the list keeps, the overwrite question still comes for every existing file: a typed name
//      that is not in the list is looked up on the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/screen_end.h"

namespace kv::common {

inline constexpr int kDialogListLimit = 200;
inline constexpr int kDialogPageNames = 100;

// The dialog's parameters, set by the caller; empty texts take the defaults.
struct DirectoryDialog {
  std::string dlg_mask;        // file mask; empty: "*.DBF"
  std::string dlg_drive;       // "X:"; empty: data_drive
  std::string dlg_path;        // directory in normal form; empty: data_path
  std::string dlg_name;        // proposed name in, chosen name out
  std::string dlg_kind;        // the kind of file in words ("Database")
  std::string dlg_kind_title;  // the same, letter-spaced for the title
  int16_t dlg_strip_dr = 0;    // nonzero: only names ending in "DR", shown without it, at most 6 long
  int16_t dlg_overwrite = 0;   // out: 1 when the user agreed to replace an existing file
};

// The normal form of a directory path: blanks (codes 0..32) removed at both ends, upper case, a "\"
// in front and at the end ("data" becomes "\DATA\"; an empty path is "\").
std::string normalise_path(std::string_view path);

// `path` in normal form; an empty path stands for the current directory of `drive` and gives that
// directory (the root when DOS does not know the drive).
std::string resolved_path(pc::Machine& pc, std::string_view drive, std::string_view path);

// The names the dialog lists, and how many files the search found in all.
struct DialogListing {
  std::vector<std::string> names;  // at most kDialogListLimit
  int found = 0;                   // files that matched, kept or not
};

// Lists `drive` + `mask` of the current directory of that drive. With `strip_dr`, only names longer
// than 2 characters that end in "DR" count, and they are listed without it.
DialogListing list_dialog_files(pc::Machine& pc, std::string_view drive, std::string_view mask, bool strip_dr);

// Why a typed name was refused, or that it was accepted.
enum class NameVerdict { kAccepted, kEmpty, kIllegal };
// The character rules for a typed name (already trimmed and upper-cased): 1 or more of A..Z, 0..9
// and "$".
NameVerdict check_name_characters(std::string_view name);

// True for the names DOS gives its devices (CON, AUX, PRN, NUL, COM1..COM4, LPT1..LPT3, CLOCK$),
// with or without an extension, in any case: DOS opens the device for such a name, so a file can
// never be made under it.
bool is_device_name(std::string_view name);

// Shows the dialog until a valid name is accepted or the user presses Esc; the quit key runs the
// program's `quit_action`. A directory of the parameters that cannot be entered is a path error
// (75), which goes to the program's error handler.
ScreenEnd directory_dialog(Console& c, DirectoryDialog& d);

}  // namespace kv::common
