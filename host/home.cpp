// The home folder and its drive set; see home.h.
#include "host/home.h"

#include <cstdlib>
#include <fstream>

namespace kv::host {
namespace fs = std::filesystem;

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
    std::error_code error;
    if (letter == 'C' || fs::is_directory(folder, error)) drives.push_back(pc::DriveSpec{letter, {folder}, false});
  }
  for (const pc::DriveSpec& given : options.drives) {
    for (const fs::path& folder : given.folders) {
      std::error_code error;
      if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        throw UsageError("--drive " + std::string(1, given.letter) + "=" + folder.string() + " is not a folder");
      }
    }
    std::erase_if(drives, [&](const pc::DriveSpec& d) { return d.letter == given.letter; });
    drives.push_back(given);
  }
  return drives;
}

bool set_up_home(const fs::path& home, const pc::ProgramRegistry& programs) {
  fs::path korvan = home / "C" / "KORVAN";
  bool first_run = !fs::exists(korvan);
  fs::create_directories(korvan / "SAMPLE");
  for (const auto& [name, info] : programs.all()) {
    fs::path file = korvan / (name + ".EXE");
    if (fs::exists(file)) continue;
    std::ofstream out(file, std::ios::binary);
    out << pc::program_file_text(name);
  }
  return first_run;
}

}  // namespace kv::host
