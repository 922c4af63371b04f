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
#include "host/home.h"
#include "host/package_programs.h"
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

std::string with_extension(const std::string& name) {
  size_t base = name.find_last_of(":\\");
  base = base == std::string::npos ? 0 : base + 1;
  return name.find('.', base) == std::string::npos ? name + ".EXE" : name;
}

// Makes `cwd` (X:\PATH) the current drive and directory; false when DOS refuses.
bool enter_directory(pc::Machine& pc, const std::string& cwd, std::ostream& err) {
  auto drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(cwd[0])) - 'A');
  pc::dos::select_drive(pc, drive);
  if (pc::dos::current_drive(pc) != drive) {
    err << "korvane: drive " << cwd.substr(0, 2) << " is not mapped\n";
    return false;
  }
  std::string path = cwd.substr(2);
  if (path.empty()) return true;
  pc::dos::Result changed = pc::dos::change_directory(pc, path);
  if (!changed.ok()) {
    err << "korvane: cannot change to " << cwd << " (DOS error " << int{changed.error} << ")\n";
    return false;
  }
  return true;
}

// The package's start command: the engine, then the start-up program (or, while there is none yet,
// the keyboard and screen check).
uint8_t start_package(pc::Machine& pc) {
  uint8_t error = pc.loader().exec("KVRTI.EXE", "");
  if (error != 0) return error;
  const char* first = pc.programs().find("KVSTART") != nullptr ? "KVSTART.EXE" : "KVCHECK.EXE";
  return pc.loader().exec(first, "");
}

int run_machine(const Options& o, pc::Machine& pc, pc::FrontEnd& front, std::ostream& err) {
  if (!enter_directory(pc, o.cwd, err)) return kExitFailure;
  int status = kExitDos;
  try {
    uint8_t error = 0;
    std::string started = o.program.empty() ? "the package" : with_extension(o.program);
    if (o.program.empty()) {
      error = start_package(pc);
    } else {
      std::string tail;
      for (const std::string& a : o.arguments) tail += " " + a;
      error = pc.loader().exec(with_extension(o.program), tail);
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
                         e.what());
      }
    }

    pc::ProgramRegistry programs;
    register_package_programs(programs);
    bool home_c =
        std::none_of(o.drives.begin(), o.drives.end(), [](const pc::DriveSpec& d) { return d.letter == 'C'; });
    if (home_c) set_up_home(home, programs);
    if (o.screens_dir) std::filesystem::create_directories(*o.screens_dir);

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
