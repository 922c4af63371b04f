// Choosing the source file of an import: the drive/path/extension screen, the paged list of the
// matching files with names typed at the keyboard, and the drive error.
//
// Guarantees:
//   1. `SourceDrive` is always a drive DOS accepted; `SourcePath` is always in normal form ("\" or
//      "\DIR\...\"), also after a drive change, which sets it to that drive's current directory.
//   2. The list is built in the source directory, and the current directory of the program drive is
//      the program directory again before the list is shown.
//   3. A name is returned only when it is in the list (at most 192 names, in directory order).
#pragma once

#include <string>
#include <vector>

#include "import/import_program.h"

namespace kv::import {

inline constexpr int kMaxListedFiles = 192;
inline constexpr int kNamesPerPage = 64;

struct SourceDialogText {
  std::string DialogTitle;  // spaced title of the drive/path screen
  std::string ListTitle;    // spaced title of the file list
  std::string KindWord;     // the kind of file in the help texts ("ASCII")
  // 0: the files matching the extension. 1 and 2 (Pellmark II versions 1.x and 2.x): no extension
  // row, and the list holds the databases, one per descriptor file (formats/pellmark_files.h).
  int ListMode = 0;
};

// The dialog; on Continue `SourceName` holds the chosen file.
ScreenEnd SelectSourceFile(ImportProgram& p, const SourceDialogText& text);

// "Drive/Subdirectory error!" on row 24, a beep and the Enter prompt on row 25.
void ShowDriveError(ImportProgram& p);

// The list of the files matching "*." + extension in the source directory (in list modes 1 and 2
// the databases their names stand for), or nothing when that directory cannot be entered
// (`entered` false).
struct SourceListing {
  bool entered = false;
  std::vector<std::string> names;  // base name, ".", extension as found (blanks kept)
};
SourceListing list_source_files(ImportProgram& p, int list_mode = 0);

// The file list part of the dialog: true with `SourceName` set when a file was chosen, false for
// F4 or Esc (back to the drive/path screen).
bool choose_from_list(ImportProgram& p, const SourceDialogText& text, const std::vector<std::string>& names);

}  // namespace kv::import
