// A program of the package on a fresh PC, started through the loader, so that chains to the main
// menu and the way back to DOS end it as they end the real programs.
//
//   ProgramRig rig("{Enter}");                       // keys as a key script
//   rig.run([](common::ProgramExits& exits) { ... }); // the body of the program KVTEST
//   rig.started                                      // the stand-in main menus that started
//   rig.snapshots()                                  // the screen at each wait for a key
//
// The program runs from C:\KORVAN (or A:\ on a diskette system) with the shared block at its start
// values; KVMAIN there is a stand-in that notes it started and ends. `at_wait(n, action)` runs an
// action just before the program's wait for key n (from 0) is answered: the user creating a file or
// a directory between two keys.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine_client.h"
#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

inline constexpr unsigned kErrorToneHz = 1193180 / (1331000 / 1000);

class ActionFrontEnd final : public pc::FrontEnd {
 public:
  explicit ActionFrontEnd(std::string_view keys)
      : inner_(pc::parse_key_script(keys), pc::HeadlessOptions{std::nullopt, true}) {}
  pc::BiosKey wait_key(pc::Machine& pc) override {
    auto action = actions.find(waits_++);
    if (action != actions.end()) action->second();
    return inner_.wait_key(pc);
  }
  std::optional<pc::BiosKey> poll_key(pc::Machine& pc) override { return inner_.poll_key(pc); }
  bool headless() const override { return true; }
  const std::vector<std::string>& snapshots() const { return inner_.snapshots(); }

  std::map<int, std::function<void()>> actions;

 private:
  pc::HeadlessFrontEnd inner_;
  int waits_ = 0;
};

struct ProgramRigOptions {
  std::vector<char> drives = {'C'};
  std::vector<char> read_only = {};
  bool diskette_system = false;  // the program runs from A:, which then has two diskettes
  bool second_diskette = false;  // drive A: (added when missing) has two diskettes
  bool engine = false;           // KVRTI resident before the program starts
  uint32_t conventional_kb = 640;
  std::function<void(pc::MachineConfig&)> configure = nullptr;  // last word on the configuration
};

class ProgramRig {
  ActionFrontEnd front_;
  TempPc pc_;

 public:
  explicit ProgramRig(std::string_view keys = "", ProgramRigOptions options = {})
      : front_(keys), pc_(temp_options(options, front_)), shared(common::shared_block(pc_.machine())) {
    pc_.programs().add(pc::ProgramInfo{"KVMAIN", 0x100, [this](pc::ProgramContext& p) { note_start(p); }});
    pc_.programs().add(pc::ProgramInfo{"KVMAINRD", 0x100, [this](pc::ProgramContext& p) { note_start(p); }});
    pc_.programs().add(pc::ProgramInfo{"KVTEST", 0x400, [this](pc::ProgramContext&) { run_body(); }});
    common::StartValues found;
    if (options.diskette_system) {
      found.program_drive = "A:";
      found.program_directory = "";
    }
    common::set_start_values(shared, found);
    program_folder_ = options.diskette_system ? pc_.folder('A') : pc_.folder('C') / "KORVAN";
    std::filesystem::create_directories(program_folder_);
    write_program_file(program_folder_, "KVMAIN", "KVMAIN");
    write_program_file(program_folder_, "KVTEST", "KVTEST");
    if (options.engine) start_engine();
    pc::dos::select_drive(pc(), static_cast<uint8_t>(shared.program_drive[0] - 'A'));
    pc::dos::change_directory(pc(), shared.program_drive + shared.program_path);
    program_file_ = shared.program_drive + (options.diskette_system ? "\\" : "\\KORVAN\\") + "KVTEST.EXE";
    pc_.machine().ports().set_speaker([this](unsigned hz) {
      if (hz != 0) tones.push_back(hz);
    });
  }

  pc::Machine& pc() { return pc_.machine(); }
  TempPc& temp() { return pc_; }
  std::filesystem::path folder(char drive) const { return pc_.folder(drive); }
  const std::filesystem::path& program_folder() const { return program_folder_; }
  // The second diskette of drive A: (the first is folder('A')).
  std::filesystem::path second_diskette() const { return pc_.root() / "A-disk2"; }
  const std::vector<std::string>& snapshots() const { return front_.snapshots(); }
  std::string screen() { return pc::snapshot_text(pc()); }
  std::vector<std::string> lines() { return pc::screen_lines(pc()); }
  int error_beeps() const { return static_cast<int>(std::count(tones.begin(), tones.end(), kErrorToneHz)); }

  void at_wait(int wait, std::function<void()> action) { front_.actions[wait] = std::move(action); }

  static void write_program_file(const std::filesystem::path& folder, const std::string& file,
                                 const std::string& program) {
    std::ofstream(folder / (file + ".EXE")) << pc::program_file_text(program);
  }

  // Runs `body` as the program KVTEST with its console, file table and exits; returns when it and
  // whatever it chained to have ended. The quit key runs `quit` (default: return to the main menu).
  void run(std::function<void(common::ProgramExits&)> body, std::function<void(common::ProgramExits&)> quit = nullptr) {
    body_ = std::move(body);
    quit_ = std::move(quit);
    exec_error = pc().loader().exec(program_file_, "");
    if (exec_error != 0) ADD_FAILURE() << "KVTEST did not start: DOS error " << int{exec_error};
  }

  common::SharedBlock& shared;
  std::vector<std::string> started;  // one entry per stand-in main menu that ran
  std::vector<unsigned> tones;
  uint8_t exec_error = 0;
  int body_ends = 0;  // how often the body returned (the routines under test never should)

 private:
  static TempPcOptions temp_options(const ProgramRigOptions& o, pc::FrontEnd& front) {
    TempPcOptions t{o.drives, o.read_only, o.conventional_kb, false, &front, nullptr};
    if (o.diskette_system || o.second_diskette) {
      if (std::find(t.drives.begin(), t.drives.end(), 'A') == t.drives.end()) t.drives.insert(t.drives.begin(), 'A');
      t.configure = [](pc::MachineConfig& config) {
        for (pc::DriveSpec& d : config.drives) {
          if (d.letter != 'A') continue;
          const std::filesystem::path second = d.folders[0].parent_path() / "A-disk2";
          std::filesystem::create_directories(second);
          d.folders.push_back(second);
        }
      };
    }
    if (o.configure) {
      t.configure = [first = t.configure, last = o.configure](pc::MachineConfig& config) {
        if (first) first(config);
        last(config);
      };
    }
    return t;
  }

  void start_engine() {
    engine::register_engine(pc_.programs());
    std::ofstream(pc_.folder('C') / "KVRTI.EXE") << pc::program_file_text(engine::kEngineProgram);
    pc().loader().exec("C:\\KVRTI.EXE", "");
    if (client::engine_installed(pc()) != 1) throw std::runtime_error("KVRTI did not go resident");
  }

  void note_start(pc::ProgramContext& p) { started.push_back(p.name); }

  void run_body() {
    common::Console console(pc(), shared);
    common::BasicFiles files(pc());
    common::ProgramExits exits(console, files);
    console.quit_action = [this, &exits] {
      if (quit_)
        quit_(exits);
      else
        common::load_main_menu(exits);
    };
    body_(exits);
    ++body_ends;
  }

  std::filesystem::path program_folder_;
  std::string program_file_;  // the DOS name of KVTEST.EXE
  std::function<void(common::ProgramExits&)> body_;
  std::function<void(common::ProgramExits&)> quit_;
};

}  // namespace kv::test
