// The five distribution diskettes of the package, written as folders DISK1 ... DISK5 (the build
// makes them; `korvane --drive A=DISK1,DISK2,DISK3,DISK4,DISK5 --drive C=DIR KVINSTAL` installs from
// them):
//   - each diskette's program files as install/diskettes.h lists them, one small program file per
//     built-in program, its proving file among them;
//   - on the start diskette also the start batch file KV.BAT and the sample files in \SAMPLE, made by
//     the package itself (home.h).
// Folders of those names that exist are emptied first, so the result is exactly the distribution.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "platform/programs.h"

namespace kv::host {

// False (with the reason on `err`) when a diskette could not be written whole.
bool write_distribution(const std::filesystem::path& folder, const pc::ProgramRegistry& programs, std::ostream& err);

}  // namespace kv::host
