// The ways out of an interactive program: loading the main menu, the chain to it with its disk
// notice, and leaving the package for DOS.
//
// Each program holds one `ProgramExits` beside its console and its file table; it lives as long as
// the program does. What the routines guarantee:
//   1. None of them returns. A chain unwinds the program with the loader's ChainRequest, the way to
//      DOS with its ProgramEnd; the shared block is the only thing that outlives either.
//   2. `chain_to_main_menu` tries the run drive at most once per program run (`run_drive_tried`);
//      after that, and whenever the run drive is empty, it starts KVMAIN in the current directory,
//      and while that fails it asks for the program diskette until KVMAIN starts.
//   3. A program directory that cannot be made current on the way to the main menu is reported as a
//      path error; the chain still goes on.
//   4. `lowest_free_memory` only ever decreases.
//
// `quit_action` is different in every program; the pieces here are what they are made of: KVSTART's
// is `quit_to_dos`, KVIMPORT's closes its files, puts back its database name and calls
// `return_to_main_menu(exits, 0)`, KVEXPORT's stores 1 in `menu_request` on its own way out.
#pragma once

#include <string_view>

#include "common/basic_files.h"
#include "common/console.h"

namespace kv::common {

struct ProgramExits {
  ProgramExits(Console& program_console, BasicFiles& program_files) : console(program_console), files(program_files) {}

  Console& console;
  BasicFiles& files;
  bool run_drive_tried = false;  // the run drive was tried once in this program run
};

// Closes every file of the program's file table; a failure to close is not reported (the programs
// call this on their way out, where nothing could be done about it).
void close_all_files(ProgramExits& exits);

// Makes `drive` + `path` the current directory of that drive (without the final "\" unless the path
// is the root); an empty path names the current directory, which needs no change. The DOS error, 0
// when the directory is current.
int enter_directory(pc::Machine& pc, std::string_view drive, std::string_view path);

// Leaves the program for the main menu: notes the free memory, closes the files, shows the loading
// screen, makes the program directory current and chains.
[[noreturn]] void load_main_menu(ProgramExits& exits);
// Starts KVMAIN from the run drive (once) or the current directory, with the disk notice while it
// cannot be started.
[[noreturn]] void chain_to_main_menu(ProgramExits& exits);
// Stores `menu_request` and loads the main menu.
[[noreturn]] void return_to_main_menu(ProgramExits& exits, int menu_request);
// Leaves the package: closes the files, removes the engine, shows the closing reminder and returns
// to DOS.
[[noreturn]] void quit_to_dos(ProgramExits& exits);

// The screen every way out of the package to DOS leaves behind; the cursor ends at row 20.
void show_closing_reminder(Console& console);

}  // namespace kv::common
