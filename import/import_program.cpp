// The import program object; see import_program.h.
#include "import/import_program.h"

#include "common/description_file.h"
#include "import/import_exits.h"

namespace kv::import {

// Ties the program's parts to one machine and shared block; the console and the engine both get
// ReturnToMainMenu as their way out.
ImportProgram::ImportProgram(pc::Machine& machine)
    : pc(machine),
      shared(common::shared_block(machine)),
      console(machine, shared, [this] { ReturnToMainMenu(*this); }),
      files(machine),
      exits(console, files),
      engine(console, [this] { ReturnToMainMenu(*this); }),
      target(machine, shared, state.FieldTable, engine) {}

int current_year(ImportProgram& p) {
  const std::string date = common::dos_date_text(p.pc);  // "MM-DD-YYYY"
  int year = 0;
  // The year starts at index 6: "06-15-1988" gives 1, 19, 198, 1988. A text of six characters or
  // fewer gives 0.
  for (size_t i = 6; i < date.size() && date[i] >= '0' && date[i] <= '9'; ++i) year = year * 10 + (date[i] - '0');
  return year;
}

}  // namespace kv::import
