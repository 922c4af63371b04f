// Loading the main menu, the chain with its disk notice, and the way back to DOS; see chaining.h.
#include "common/chaining.h"

#include <string>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_file_io.h"
#include "common/disk_prompts.h"
#include "common/error_handler.h"
#include "common/keyboard.h"
#include "platform/machine.h"
#include "platform/regs.h"

namespace kv::common {
namespace {

constexpr std::string_view kMainMenuProgram = "KVMAIN";
constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint8_t kTerminate = 0x4C;

// The rows of the closing reminder below its heading, all in 7 on 0 at column 1.
struct ReminderLine {
  int row;
  std::string_view text;
};
constexpr ReminderLine kReminder[] = {
    {7, "Tessaly Corporation reminds you:"},
    {9, "1. Power failures and disk failures can cause data loss.  Please make"},
    {10, "   FREQUENT backup copies of your data files to avoid possible data loss."},
    {12, "2. ALWAYS exit from Korvane by using the \"Quit\" command on the"},
    {13, "   Main Menu."},
    {15, "3. NEVER turn off the power to your computer before exiting properly"},
    {16, "   from Korvane."},
};

// Keeps the smallest largest-free-block seen; sizes above what the field holds are never smaller.
void note_free_memory(pc::Machine& pc, SharedBlock& shared) {
  uint16_t paragraphs = 0;
  client::far_largest_block(pc, paragraphs);
  if (int32_t{paragraphs} < int32_t{shared.lowest_free_memory}) {
    shared.lowest_free_memory = static_cast<int16_t>(paragraphs);
  }
}

// Chains to the program file `name`; returns only when it cannot be started. A diskette drive that
// is not ready fails the chain instead of asking the user to abort or retry.
void start_program(pc::Machine& pc, const std::string& name) {
  file_io::try_dos(pc, [&] { return pc.loader().chain(name); });
}

void show_loading_screen(Console& c) {
  Screen& s = c.screen;
  open_screen(s, "L o a d i n g   M a i n   M e n u");
  s.at(6, 1);
  s.print_in(Colour::kNormal, 1, "Please Wait");
}

}  // namespace

void close_all_files(ProgramExits& exits) {
  try {
    exits.files.close_all();
  } catch (const RuntimeError&) {
    // Every file is closed by now; the failure of one cannot be helped on the way out.
  }
}

int enter_directory(pc::Machine& pc, std::string_view drive, std::string_view path) {
  if (path.empty()) return 0;
  if (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
  return file_io::try_change_directory(pc, std::string(drive) + std::string(path));
}

void load_main_menu(ProgramExits& exits) {
  Console& c = exits.console;
  note_free_memory(c.pc, c.shared);
  close_all_files(exits);
  show_loading_screen(c);
  if (enter_directory(c.pc, c.shared.program_drive, c.shared.program_path) != 0) {
    error_handler(exits, RuntimeError(basic_error::kPathFileAccessError, "load_main_menu"));
  }
  set_cursor_position(c.pc, 1, 1);
  hide_cursor(c.pc);
  chain_to_main_menu(exits);
}

void chain_to_main_menu(ProgramExits& exits) {
  Console& c = exits.console;
  SharedBlock& shared = c.shared;
  for (;;) {
    if (shared.run_drive.empty() || exits.run_drive_tried) {
      // A chain that works never comes back; whatever fails here asks for the program diskette.
      if (enter_directory(c.pc, shared.program_drive, shared.program_path) == 0) {
        start_program(c.pc, std::string(kMainMenuProgram));
      }
      program_disk_notice(c);
      continue;
    }
    exits.run_drive_tried = true;
    start_program(c.pc, shared.run_drive.substr(0, 1) + ":" + std::string(kMainMenuProgram));
  }
}

void return_to_main_menu(ProgramExits& exits, int menu_request) {
  exits.console.shared.menu_request = static_cast<int16_t>(menu_request);
  load_main_menu(exits);
}

void quit_to_dos(ProgramExits& exits) {
  Console& c = exits.console;
  close_all_files(exits);
  client::RemoveEngine(c.pc);
  show_closing_reminder(c);
  pc::Regs r;
  r.set_ah(kTerminate);
  r.set_al(0);
  c.pc.int86(kDosInterrupt, r);
  throw pc::ProgramEnd{};  // DOS does not come back from 4Ch; this keeps the promise if it did
}

void show_closing_reminder(Console& c) {
  Screen& s = c.screen;
  const Adapter a = s.adapter();
  blank_cells(c.pc, a, 1, 1, 7, 0, 2000);
  s.scr_title = "T e s s a l y";
  s.show_title();
  write_text(c.pc, a, 5, 1, 15, 0, "End of Korvane");
  for (const ReminderLine& line : kReminder) write_text(c.pc, a, line.row, 1, 7, 0, line.text);
  show_cursor(c.pc, a, 20, 1);
}

}  // namespace kv::common
