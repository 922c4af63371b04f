// The import program object; see import_program.h.
#include "import/import_program.h"

#include "client/engine_call.h"
#include "common/engine_error_screen.h"
#include "import/import_exits.h"

namespace kv::import {

ImportProgram::ImportProgram(pc::Machine& machine)
    : pc(machine),
      shared(common::shared_block(machine)),
      console(machine, shared, [this] { ReturnToMainMenu(*this); }),
      files(machine),
      exits(console, files),
      target(machine, shared, state.FieldTable, [this](const std::function<int16_t()>& call) { return engine(call); }) {
}

int16_t ImportProgram::engine(const std::function<int16_t()>& call) {
  return client::call_engine(call, [this](int16_t status) {
    return common::engine_error_screen(console, status, [this] { ReturnToMainMenu(*this); });
  });
}

}  // namespace kv::import
