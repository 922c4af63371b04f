// The `korvane` command line.
//
//   korvane [OPTIONS] [PROGRAM [ARGUMENTS...]]
//     --home DIR            the default drive set lives here
//     --drive X=DIR[:ro][:SIZE]  map drive X: to DIR (repeatable); several diskettes: X=DIR1,DIR2,...;
//                           SIZE (bytes, or a number with k, m or g) makes it a disk of that size
//     --cwd X:\PATH         current drive and directory at boot (default C:\KORVAN)
//     --keys FILE           headless: read keys from FILE ("-" = standard input)
//     --screens DIR         headless: write a snapshot each time a program waits for a key
//     --date YYYY-MM-DD, --time HH:MM:SS   start the clock there (it runs on from that moment)
//     --mono                monochrome adapter (default: colour adapter)
//     --memory KB           conventional memory (default 640)
//     --dos-version N.NN    version DOS reports (default 3.30)
//     --quiet               no speaker sound
//     --help, --version
// An option's value is the next argument or follows "=" (--home DIR, --home=DIR); option names are
// whole words (no abbreviations), and options end at PROGRAM or at "--". Parsing uses getopt_long,
// which keeps its state in globals: one command line is parsed at a time.
// Parsing only reads the arguments: it creates nothing on disk and reads no file, so a usage error
// leaves no trace. Every fault is one `UsageError` whose message names it.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drive_spec.h"

namespace kv::host {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::optional<std::filesystem::path> home;
  std::vector<pc::DriveSpec> drives;  // --drive, in the order given
  std::string cwd = "C:\\KORVAN";
  std::optional<std::string> keys_file;
  std::optional<std::filesystem::path> screens_dir;
  std::optional<int> year, month, day;
  std::optional<int> hour, minute, second;
  bool mono = false;
  bool quiet = false;
  uint32_t memory_kb = 640;
  uint8_t dos_major = 3, dos_minor = 30;
  bool help = false;
  bool version = false;
  std::string program;                 // empty: the package's start command
  std::vector<std::string> arguments;  // after PROGRAM
};

Options parse_command_line(const std::vector<std::string>& args);
std::string usage_text();

}  // namespace kv::host
