// KVSTART, the start-up program: the program the package starts with, after the engine.
//
// Steps, in order (the object is the program's variables and goes when the program ends or chains
// on; the steps are its members):
//    1-6    the general error handler armed; adapter, engine, work buffer, DOS, program directory
//           (start_checks.h); a refusal prints its message and ends the program
//    7-8    the shared block at its start values; the screen cleared
//    9      CONFIG.KV (configuration.h)
//    10     the opening screen and its pause (opening_screen.h)
//    11     the data drive and path kept to fall back on
//    12     KV.CFG and the printer driver file (common/site_file.h, site_settings.h, printer_driver.h)
//    13     the key pressed during the pause: Esc leaves for DOS with the closing reminder, F10 skips
//           the set-up screen, any other key (or none) shows it (setup_screen.h); its Esc clears the
//           screen, removes the engine and ends the program
//    14     the data directory and then the program directory made current; a directory DOS refuses
//           shows "Drive/Path error  " and brings back the set-up screen with the saved drive and path
//    15     KV.CFG rewritten when the set-up switched the retrace wait on
//    16-17  the database the main menu starts with; `load_main_menu`
// Every way out to DOS after the engine check removes the engine, except the memory refusal.
#pragma once

#include "platform/programs.h"

namespace kv::start {

inline constexpr const char* kStartProgram = "KVSTART";

void register_kvstart(pc::ProgramRegistry& programs);

}  // namespace kv::start
