// Every built-in program of the package, registered in one place: the host's boot and the tests that
// run the package end to end take the same list.
#pragma once

#include "platform/programs.h"

namespace kv::host {

void register_package_programs(pc::ProgramRegistry& programs);

}  // namespace kv::host
