// The home folder and its drive set; see home.h.
#include "host/home.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "client/engine_client.h"
#include "common/basic_errors.h"
#include "common/basic_files.h"
#include "common/site_file.h"
#include "engine/kvrti.h"
#include "kvmain/sample_data.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::host {
namespace fs = std::filesystem;

// Finds the home folder, turns it and the command's mappings into a drive list, and fills it on
// the first run with program files and samples. An empty environment variable counts as unset, so
// the search goes on to the next source. The samples are made by a temporary machine that loads
// the engine from the program files, which is why set_up_home writes those first.
fs::path resolve_home(const Options& options) {
  if (options.home) return *options.home;
  if (const char* env = std::getenv("KORVANE_HOME"); env != nullptr && *env != '\0') return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "korvane";
  const char* user_home = std::getenv("HOME");
  if (user_home == nullptr || *user_home == '\0') throw UsageError("no home folder: set HOME, KORVANE_HOME or --home");
  return fs::path(user_home) / ".local" / "share" / "korvane";
}

std::vector<pc::DriveSpec> drive_set(const Options& options, const fs::path& home) {
  std::vector<pc::DriveSpec> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    fs::path folder = home / std::string(1, letter);
    // The error code form does not throw, so a folder that cannot be examined is just not a drive.
    std::error_code error;
    // C: is listed even when its folder does not exist yet.
    if (letter == 'C' || fs::is_directory(folder, error)) drives.push_back(pc::DriveSpec{letter, {folder}, false});
  }
  for (const pc::DriveSpec& given : options.drives) {
    for (const fs::path& folder : given.folders) {
      std::error_code error;
      // A path that does not exist passes; only an existing file or other non-folder is refused.
      if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        throw UsageError("--drive " + std::string(1, given.letter) + "=" + folder.string() + " is not a folder");
      }
    }
    // Removing the letter first keeps one entry per drive; when a letter is given twice, the later
    // mapping wins.
    std::erase_if(drives, [&](const pc::DriveSpec& d) { return d.letter == given.letter; });
    drives.push_back(given);
  }
  return drives;
}

namespace {

// A site file that makes the sample folder the data directory, so that a new user finds the sample
// databases at once; KVSTART's set-up screen changes it like any other.
void write_first_site_file(pc::Machine& machine) {
  if (!pc::dos::change_directory(machine, "C:\\KORVAN").ok()) return;
  // A block of its own, filled only to be written out; the machine's shared block is not touched.
  common::SharedBlock site;
  site.data_drive = "C:";
  site.data_path = "\\KORVAN\\SAMPLE\\";
  site.show_help = 1;
  site.adapter = 2;
  try {
    common::BasicFiles files(machine);
    common::write_site_file(site, files);
  } catch (const common::RuntimeError& e) {
    std::cerr << "korvane: the first site file was not written: " << e.what() << "\n";
  }
}

// The sample files of a new user, in the home's C:\KORVAN\SAMPLE. A failure is reported and the
// package goes on.
void write_sample_files(const fs::path& home) {
  write_sample_files_on(home / "C", "\\KORVAN\\", "\\KORVAN\\SAMPLE\\", write_first_site_file);
}

}  // namespace

bool write_sample_files_on(const fs::path& drive_folder, const std::string& program_dir, const std::string& sample_dir,
                           const std::function<void(pc::Machine&)>& then) {
  // This machine knows only the engine and has no keyboard input.
  pc::ProgramRegistry engine_only;
  engine::register_engine(engine_only);
  pc::MachineConfig config;
  config.drives.push_back(pc::DriveSpec{'C', {drive_folder}, false});
  pc::NoKeys no_keys;
  pc::Machine machine(config, engine_only, no_keys);
  // Both must hold: the program ended with 0, and the engine answers as installed afterwards.
  if (machine.loader().exec("C:" + program_dir + "KVRTI.EXE", "") != 0 || client::engine_installed(machine) != 1) {
    std::cerr << "korvane: the sample files were not written: the engine did not start\n";
    return false;
  }
  kvmain::Outcome written = kvmain::write_sample_data(machine, "C:" + sample_dir);
  if (!written.ok()) std::cerr << "korvane: the sample files were not written: " << written.message << "\n";
  // The engine is removed whether or not the writing succeeded, and before `then` runs, so `then`
  // must manage without it.
  client::RemoveEngine(machine);
  if (written.ok() && then) then(machine);
  return written.ok();
}

bool set_up_home(const fs::path& home, const pc::ProgramRegistry& programs) {
  fs::path korvan = home / "C" / "KORVAN";
  // Must be asked before the folders are made, since creating them would make every run look like
  // a later one.
  bool first_run = !fs::exists(korvan);
  // Throws when a folder cannot be made, unlike the error code calls in drive_set.
  fs::create_directories(korvan / "SAMPLE");
  for (const auto& [name, info] : programs.all()) {
    fs::path file = korvan / (name + ".EXE");
    // Existing program files are left as they are; a missing one is put back on any run.
    if (fs::exists(file)) continue;
    std::ofstream out(file, std::ios::binary);
    out << pc::program_file_text(name);
  }
  // Only on the first run, so samples the user deletes later do not come back.
  if (first_run) write_sample_files(home);
  return first_run;
}

}  // namespace kv::host
