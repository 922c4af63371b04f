// KVMAIN, the main menu, as a built-in program of the PC (main_menu.h describes the program).
#pragma once

#include "platform/programs.h"

namespace kv::kvmain {

inline constexpr const char* kMainMenuProgram = "KVMAIN";

void register_main_menu(pc::ProgramRegistry& programs);

}  // namespace kv::kvmain
