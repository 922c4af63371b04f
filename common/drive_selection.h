// The drive selection screen: the user edits a drive letter and a directory path, and the pair is
// checked before it is handed back.
//
// Guarantees:
//   1. On F10 the drive and path returned could be made current and a file could be written there,
//      or writing failed only because the disk is full, its directory is full or it is
//      write-protected (the directory exists all the same).
//   2. Every refusal (a drive DOS does not know, a directory that cannot be entered, a drive that is
//      not ready) is reported on row 24, waits for Enter, puts back the drive and path the screen
//      started with and shows the screen again; nothing is returned until a pair passes or the user
//      presses Esc.
//   3. On Esc the drive and path are what they were when the screen started.
#pragma once

#include <string>
#include <string_view>

#include "common/console.h"
#include "common/screen_end.h"

namespace kv::common {

// The name of the file the check writes and deletes.
inline constexpr std::string_view kWriteTestName = "KV.TST";

// Edits `drive` ("X:") and `path` (normal form).
ScreenEnd drive_selection(Console& c, std::string& drive, std::string& path);

// The check of a drive and path: enter the directory, then create, close and delete KV.TST there.
// The run-time error that failed it, or 0 when the directory can be used; 53, 61, 67 and 70 count as
// usable.
int check_drive_path(pc::Machine& pc, std::string_view drive, std::string_view path);

}  // namespace kv::common
