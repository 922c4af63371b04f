// One run of `korvane`; see boot.h. Nothing is created on disk before every check of the command line
// and the key script has passed.
#include "host/boot.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/kvrti.h"
#include "host/command_line.h"
#include "host/convert_command.h"
#include "host/home.h"
#include "host/package_programs.h"
#include "platform/dos/batch_runner.h"
#include "platform/dos_arena.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/terminal.h"
#include "platform/machine.h"

namespace kv::host {
namespace {

constexpr const char* kVersionText = "korvane 1.0\n";

std::string read_key_script(const std::string& name) {
  if (name == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    return all.str();
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) throw UsageError("cannot read the key script \"" + name + "\"");
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

pc::MachineConfig machine_config(const Options& o, std::vector<pc::DriveSpec> drives) {
  pc::MachineConfig config;
  config.conventional_kb = o.memory_kb;
  config.monochrome = o.mono;
  config.dos_major = o.dos_major;
  config.dos_minor = o.dos_minor;
  config.sound = !o.quiet;
  config.drives = std::move(drives);
  if (o.year || o.hour) {
    pc::DateTime start;
    start.year = o.year.value_or(2026);
    start.month = o.month.value_or(1);
    start.day = o.day.value_or(1);
    start.hour = o.hour.value_or(9);
    start.minute = o.minute.value_or(0);
    start.second = o.second.value_or(0);
    config.start_time = start;
  }
  return config;
}

// The snapshot folder of a headless run: made when missing; the snapshots an earlier run left there
// (NNNN.txt and final.txt) are removed, so that every snapshot in it belongs to this run. Other
// files stay as they are.
void prepare_screens_dir(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool numbered = name.size() == 8 && name.ends_with(".txt") &&
                          std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
    if ((numbered || name == "final.txt") && entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

// Makes `cwd` (X:\PATH) the current drive and directory; the reason when DOS refuses.
std::string enter_directory(pc::Machine& pc, const std::string& cwd) {
  auto drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(cwd[0])) - 'A');
  pc::dos::select_drive(pc, drive);
  if (pc::dos::current_drive(pc) != drive) return "korvane: drive " + cwd.substr(0, 2) + " is not mapped\n";
  std::string path = cwd.substr(2);
  if (path.empty()) return "";
  pc::dos::Result changed = pc::dos::change_directory(pc, path);
  if (!changed.ok()) return "korvane: cannot change to " + cwd + " (DOS error " + std::to_string(changed.error) + ")\n";
  return "";
}

// The boot directory; the default C:\KORVAN falls back to the root of C: on a disk that has no
// program directory yet (the disk the package is about to be installed on).
bool enter_boot_directory(pc::Machine& pc, const Options& o, std::ostream& err) {
  std::string refused = enter_directory(pc, o.cwd);
  if (!refused.empty() && o.cwd == Options{}.cwd && enter_directory(pc, "C:\\").empty()) return true;
  err << refused;
  return refused.empty();
}

// PROGRAM as typed at the DOS prompt (batch_runner.h); a name without drive or directory that is not
// there is started from the diskette in A:, then B:, as "A:NAME" would be.
uint8_t start_program(pc::Machine& pc, const std::string& name, const std::string& tail) {
  uint8_t error = pc::dos::run_program(pc, name, tail);
  if (error != pc::dos_error::kFileNotFound || name.find_first_of(":\\/") != std::string::npos) return error;
  for (const char* diskette : {"A:", "B:"}) {
    error = pc::dos::run_program(pc, diskette + name, tail);
    if (error != pc::dos_error::kFileNotFound) return error;
  }
  return pc::dos_error::kFileNotFound;
}

// The package's start command: the start batch file KV.BAT of the boot directory when there is one
// (an installed disk), otherwise the engine, then the start-up program (or, while there is none yet,
// the keyboard and screen check).
uint8_t start_package(pc::Machine& pc) {
  if (pc::dos::get_attributes(pc, "KV.BAT").ok()) return pc::dos::run_program(pc, "KV.BAT", "");
  uint8_t error = pc.loader().exec("KVRTI.EXE", "");
  if (error != 0) return error;
  const char* first = pc.programs().find("KVSTART") != nullptr ? "KVSTART.EXE" : "KVCHECK.EXE";
  return pc.loader().exec(first, "");
}

int run_machine(const Options& o, pc::Machine& pc, pc::FrontEnd& front, std::ostream& err) {
  if (!enter_boot_directory(pc, o, err)) return kExitFailure;
  int status = kExitDos;
  try {
    uint8_t error = 0;
    std::string started = o.program.empty() ? "the package" : o.program;
    if (o.program.empty()) {
      error = start_package(pc);
    } else {
      std::string tail;
      for (const std::string& a : o.arguments) tail += " " + a;
      error = start_program(pc, o.program, tail);
    }
    if (error != 0) {
      err << "korvane: cannot start " << started << " (DOS error " << int{error} << ")\n";
      status = kExitFailure;
    }
  } catch (const pc::KeysExhausted& e) {
    engine::close_all_engine_files(pc);
    err << "korvane: " << e.what() << "\n";
    status = kExitKeysRanOut;
  } catch (const pc::TerminalClosed&) {
    engine::close_all_engine_files(pc);
    status = kExitFailure;
  } catch (const std::exception& e) {
    engine::close_all_engine_files(pc);
    err << "korvane: " << e.what() << "\n";
    status = kExitFailure;
  }
  front.finish(pc);
  return status;
}

}  // namespace

int run_korvane(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args.front() == "convert") {
    return run_convert(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  }
  try {
    Options o = parse_command_line(args);
    if (o.help) {
      out << usage_text();
      return kExitDos;
    }
    if (o.version) {
      out << kVersionText;
      return kExitDos;
    }
    std::filesystem::path home = resolve_home(o);
    std::vector<pc::DriveSpec> drives = drive_set(o, home);
    if (!o.keys_file && isatty(STDIN_FILENO) == 0) {
      throw UsageError("standard input is not a terminal: give a key script with --keys FILE");
    }
    std::optional<pc::KeyScript> script;
    if (o.keys_file) {
      try {
        script = pc::parse_key_script(read_key_script(*o.keys_file));
      } catch (const pc::KeyScriptError& e) {
        throw UsageError(*o.keys_file + ":" + std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " +
                         e.reason());
      }
    }

    pc::ProgramRegistry programs;
    register_package_programs(programs);
    bool home_c =
        std::none_of(o.drives.begin(), o.drives.end(), [](const pc::DriveSpec& d) { return d.letter == 'C'; });
    if (home_c) set_up_home(home, programs);
    if (o.screens_dir) prepare_screens_dir(*o.screens_dir);

    std::unique_ptr<pc::FrontEnd> front;
    if (script) {
      front =
          std::make_unique<pc::HeadlessFrontEnd>(std::move(*script), pc::HeadlessOptions{o.screens_dir, false, true});
    } else {
      front = std::make_unique<pc::TerminalFrontEnd>();
    }
    pc::Machine pc(machine_config(o, std::move(drives)), programs, *front);
    return run_machine(o, pc, *front, err);
  } catch (const UsageError& e) {
    err << "korvane: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "korvane: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace kv::host
