// The distribution diskettes; see diskettes.h.
#include "install/diskettes.h"

namespace kv::install {

// Supplies the fixed facts about the diskettes and their texts. The table is built on the first
// call and shared by reference; its order is the order of installation, and index 0 belongs to
// folder DISK1.
const std::array<Diskette, 5>& diskettes() {
  static const std::array<Diskette, 5> table = {{
      {"KVSTART.EXE", "START DISK", true, false, {"KVSTART", "KVRTI", "KVINSTAL"}},
      {"KVMAIN.EXE", "PROGRAM DISK 1", false, false, {"KVMAIN", "KVIMPORT", "KVEXPORT"}},
      {"KVINDEX.EXE", "PROGRAM DISK 2", false, false, {"KVINDEX"}},
      {"KVREPRTD.EXE", "CREATE/EDIT/DESIGN DISK", false, false, {"KVREPRTD"}},
      {"KVCOPY.EXE", "UTILITIES DISK", false, true, {"KVCOPY", "KVCHECK"}},
  }};
  return table;
}

std::string start_batch_text() { return "ECHO OFF\r\nKVRTI\r\nKVSTART\r\n"; }

std::string diskette_folder_name(int number) { return "DISK" + std::to_string(number); }

}  // namespace kv::install
