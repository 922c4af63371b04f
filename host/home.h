// The default drive set under the home folder, and the first-run set-up.
//
//   HOME/C/            drive C:
//   HOME/C/KORVAN/     the program files of the package (one small file per built-in program)
//   HOME/C/KORVAN/SAMPLE/   sample files for a new user
//   HOME/A/ ... HOME/Z/     any other single-letter folder is that drive
// The home folder is --home, else $KORVANE_HOME, else $XDG_DATA_HOME/korvane, else
// ~/.local/share/korvane. Drives given with --drive replace the home's drive of the same letter.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "platform/programs.h"

namespace kv::host {

std::filesystem::path resolve_home(const Options& options);

// The drives of a run: the home's single-letter folders (C: always), then the --drive mappings.
// Refuses (UsageError) a mapping to something that exists and is not a folder. Creates nothing.
std::vector<pc::DriveSpec> drive_set(const Options& options, const std::filesystem::path& home);

// Creates HOME/C/KORVAN with a program file for every built-in program and the sample folder, when
// they are missing. Returns true when this was the first run.
bool set_up_home(const std::filesystem::path& home, const pc::ProgramRegistry& programs);

// Writes the sample files into `sample_dir` ("\KORVAN\SAMPLE\") of the disk in `drive_folder`, on a
// PC of their own with that disk as C: and the engine started from its program file in
// `program_dir` ("\KORVAN\"); `then` runs on that PC afterwards when they were written. A failure
// is reported on standard error; the result says whether they were written.
bool write_sample_files_on(const std::filesystem::path& drive_folder, const std::string& program_dir,
                           const std::string& sample_dir, const std::function<void(pc::Machine&)>& then = nullptr);

}  // namespace kv::host
