// KVSTART on a fresh PC, started the way the package's start command starts it: the engine KVRTI,
// then KVSTART, in the program directory. KVMAIN there is a stand-in that keeps a copy of the shared
// block and the current directory as it finds them, and ends.
//
//   StartRig rig("{Poll}{F10}");                 // keys as a key script
//   rig.write_program_file("CONFIG.KV", "B=0\r\n");
//   rig.run();
//   rig.main_menu->data_path                     // the block the main menu received
//   rig.snapshots(), rig.screen()                // at each wait for a key; at the end
//
// The front end also notes the screen and the clock at the first keyboard check (the opening screen,
// as the pause starts) and the clock and the cells at every wait for a key.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine_client.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "start/kvstart.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

inline constexpr unsigned kStartErrorToneHz = 1193180 / (1331000 / 1000);

// Line `row` (from 1) of a snapshot's text; line 26 is its cursor line.
inline std::string snapshot_row(const std::string& snapshot, int row) {
  size_t start = 0;
  for (int i = 1; i < row && start != std::string::npos; ++i) {
    start = snapshot.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return snapshot.substr(start, snapshot.find('\n', start) - start);
}

// The attribute of the cell at (row, col), both from 1.
inline uint8_t attribute_at(const pc::ScreenCells& cells, int row, int col) {
  return cells[static_cast<size_t>((row - 1) * pc::kTextColumns + col - 1)].attribute;
}

// Hundredths of a second since midnight on the machine's clock.
inline long clock_hundredths(pc::Machine& pc) {
  const pc::DateTime t = pc.clock().now();
  return ((t.hour * 60L + t.minute) * 60L + t.second) * 100L + t.hundredths;
}

class StartFrontEnd final : public pc::FrontEnd {
 public:
  explicit StartFrontEnd(std::string_view keys)
      : inner_(pc::parse_key_script(keys), pc::HeadlessOptions{std::nullopt, true}) {}
  pc::BiosKey wait_key(pc::Machine& pc) override {
    wait_clock.push_back(clock_hundredths(pc));
    wait_cells.push_back(pc::read_screen(pc));
    return inner_.wait_key(pc);
  }
  std::optional<pc::BiosKey> poll_key(pc::Machine& pc) override {
    if (!poll_screen) {
      poll_screen = pc::snapshot_text(pc);
      poll_cells = pc::read_screen(pc);
      poll_clock = clock_hundredths(pc);
    }
    return inner_.poll_key(pc);
  }
  bool headless() const override { return true; }
  const std::vector<std::string>& snapshots() const { return inner_.snapshots(); }

  std::optional<std::string> poll_screen;  // at the first keyboard check
  std::optional<pc::ScreenCells> poll_cells;
  long poll_clock = 0;
  std::vector<long> wait_clock;  // at each wait for a key
  std::vector<pc::ScreenCells> wait_cells;

 private:
  pc::HeadlessFrontEnd inner_;
};

struct StartRigOptions {
  std::vector<char> drives = {'C'};
  char program_drive = 'C';
  std::string program_directory = "KORVAN";  // "" for the root
  bool monochrome = false;
  std::function<void(pc::MachineConfig&)> configure = nullptr;
  std::vector<char> read_only = {};  // drives that behave as write-protected diskettes
};

class StartRig {
  StartFrontEnd front_;
  TempPc pc_;

 public:
  explicit StartRig(std::string_view keys = "", StartRigOptions options = {})
      : front_(keys), pc_(temp_options(options, front_)), options_(std::move(options)) {
    engine::register_engine(pc_.programs());
    start::register_kvstart(pc_.programs());
    pc_.programs().add(pc::ProgramInfo{.name = "KVMAIN", .main = [this](pc::ProgramContext&) { note_main_menu(); }});
    std::filesystem::create_directories(program_folder());
    for (const char* program : {"KVRTI", "KVSTART", "KVMAIN"}) {
      write_program_file(std::string(program) + ".EXE", pc::program_file_text(program));
    }
    pc_.machine().ports().set_speaker([this](unsigned hz) {
      if (hz != 0) tones.push_back(hz);
    });
  }

  pc::Machine& pc() { return pc_.machine(); }
  StartFrontEnd& front() { return front_; }
  std::filesystem::path folder(char drive) const { return pc_.folder(drive); }
  std::filesystem::path program_folder() const {
    return pc_.folder(options_.program_drive) / options_.program_directory;
  }
  void write_program_file(const std::string& name, std::string_view bytes) const {
    std::ofstream(program_folder() / name, std::ios::binary) << bytes;
  }
  std::string read_program_file(const std::string& name) const {
    std::ifstream in(program_folder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void remove_program_file(const std::string& name) const { std::filesystem::remove(program_folder() / name); }

  // Boots as the start command does; `before_start` runs between the engine and KVSTART.
  void run(bool with_engine = true, const std::function<void()>& before_start = nullptr) {
    pc::dos::select_drive(pc(), static_cast<uint8_t>(options_.program_drive - 'A'));
    pc::dos::change_directory(pc(), std::string(1, options_.program_drive) + ":\\" + options_.program_directory);
    if (with_engine) {
      pc().loader().exec("KVRTI.EXE", "");
      if (client::engine_installed(pc()) != 1) ADD_FAILURE() << "KVRTI did not go resident";
    }
    if (before_start) before_start();
    try {
      exec_error = pc().loader().exec("KVSTART.EXE", "");
    } catch (const pc::KeysExhausted&) {
      keys_ran_out = true;
    }
    if (exec_error != 0) ADD_FAILURE() << "KVSTART did not start: DOS error " << int{exec_error};
  }

  const std::vector<std::string>& snapshots() const { return front_.snapshots(); }
  std::string screen() { return pc::snapshot_text(pc()); }
  std::vector<std::string> lines() { return pc::screen_lines(pc()); }
  int error_beeps() const { return static_cast<int>(std::count(tones.begin(), tones.end(), kStartErrorToneHz)); }
  bool engine_resident() { return client::engine_installed(pc()) == 1; }

  std::optional<common::SharedBlock> main_menu;  // the block as the main menu found it
  std::string main_menu_directory;               // the current drive and directory then, "C:\KORVAN"
  uint16_t main_menu_buffer_owner = 0;           // the arena's owner and size of the work buffer then
  uint16_t main_menu_buffer_size = 0;
  std::vector<unsigned> tones;
  uint8_t exec_error = 0;
  bool keys_ran_out = false;

 private:
  static TempPcOptions temp_options(const StartRigOptions& o, pc::FrontEnd& front) {
    return TempPcOptions{o.drives, o.read_only, 640, o.monochrome, &front, o.configure};
  }

  void note_main_menu() {
    main_menu = common::shared_block(pc());
    main_menu_buffer_owner = pc().arena().owner_of(main_menu->buffer_segment);
    main_menu_buffer_size = pc().arena().size_of(main_menu->buffer_segment);
    std::string directory;
    pc::dos::current_directory(pc(), 0, directory);
    main_menu_directory = std::string(1, static_cast<char>('A' + pc::dos::current_drive(pc()))) + ":\\" + directory;
  }

  StartRigOptions options_;
};

}  // namespace kv::test
