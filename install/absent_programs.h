// Stand-ins for the programs that the distribution diskettes carry but this package does not
// contain (KVINDEX, KVREPRTD, KVCOPY): each prints one line that says so and returns to DOS, so the
// diskettes hold the files the installer looks for and a user who starts one learns what it is.
#pragma once

#include <array>
#include <string_view>

#include "platform/programs.h"

namespace kv::install {

inline constexpr std::array<std::string_view, 3> kAbsentPrograms = {"KVINDEX", "KVREPRTD", "KVCOPY"};

void register_absent_programs(pc::ProgramRegistry& programs);

}  // namespace kv::install
