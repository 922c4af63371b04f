// KVSTART, the start-up program: the program the package starts with, after the engine.
//
// What `StartUp::start` does, in order (the object is the program's variables and goes when the
// program ends or chains on; each step is a member or a routine of its own):
//   check_machine        the general error handler armed; adapter, engine, work buffer, DOS, program
//                        directory (start_checks.h); a refusal prints its message and ends the program
//   fill_block           the shared block at its start values; the screen cleared
//   read_configuration   CONFIG.KV (configuration.h)
//   show_opening_screen  the opening screen and its pause (opening_screen.h)
//   saved drive and path the data drive and path kept to fall back on
//   read_site_file       KV.CFG and the printer driver file (common/site_file.h, site_settings.h,
//                        printer_driver.h)
//   first_step           the key pressed during the pause: Esc leaves for DOS with the closing
//                        reminder, F10 skips the set-up screen, any other key (or none) shows it
//                        (setup_screen.h); its Esc clears the screen, removes the engine and ends the
//                        program
//   enter_directories    the data directory and then the program directory made current; a directory
//                        DOS refuses shows "Drive/Path error  " and brings back the set-up screen with
//                        the saved drive and path
//   hand_over            KV.CFG rewritten when the set-up switched the retrace wait on; the database
//                        the main menu starts with; `load_main_menu`
// Every way out to DOS after the engine check removes the engine, except the memory refusal.
#pragma once

#include "platform/programs.h"

namespace kv::start {

inline constexpr const char* kStartProgram = "KVSTART";

void register_kvstart(pc::ProgramRegistry& programs);

}  // namespace kv::start
