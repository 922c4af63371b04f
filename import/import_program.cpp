// The import program object; see import_program.h.
#include "import/import_program.h"

#include "import/import_exits.h"

namespace kv::import {

ImportProgram::ImportProgram(pc::Machine& machine)
    : pc(machine),
      shared(common::shared_block(machine)),
      console(machine, shared, [this] { ReturnToMainMenu(*this); }),
      files(machine),
      exits(console, files),
      engine(console, [this] { ReturnToMainMenu(*this); }),
      target(machine, shared, state.FieldTable, engine) {}

}  // namespace kv::import
