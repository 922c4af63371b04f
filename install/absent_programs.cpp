// The stand-ins of the programs this package does not contain; see absent_programs.h.
#include "install/absent_programs.h"

#include <string>

#include "install/console_lines.h"

namespace kv::install {

void register_absent_programs(pc::ProgramRegistry& programs) {
  for (std::string_view name : kAbsentPrograms) {
    programs.add(pc::ProgramInfo{std::string(name), 0x0040, [](pc::ProgramContext& program) {
                                   print_line(program.pc, program.name + " is not part of this package.");
                                 }});
  }
}

}  // namespace kv::install
