// The package's built-in programs; see package_programs.h.
#include "host/package_programs.h"

#include "diag/keyboard_check.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "import/kvimport.h"
#include "install/absent_programs.h"
#include "install/kvinstal.h"
#include "kvmain/kvmain.h"
#include "start/kvstart.h"

namespace kv::host {

// Fills the caller's registry by letting each part of the package add its own programs. Other code
// depends on the result: set_up_home writes a file per entry, and write_diskette fails for a
// program missing from it.
void register_package_programs(pc::ProgramRegistry& programs) {
  engine::register_engine(programs);
  diag::register_keyboard_check(programs);
  start::register_kvstart(programs);
  import::register_kvimport(programs);
  exporter::register_kvexport(programs);
  kvmain::register_main_menu(programs);
  install::register_kvinstal(programs);
  install::register_absent_programs(programs);
}

}  // namespace kv::host
