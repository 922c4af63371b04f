// DOS files, directories, drives and searches over host folders.
//
// Drives A: to Z: map to host folders (`DriveSpec`). Names are DOS 8.3 names matched against host
// names without regard to case; new files and directories are created in upper case; no DOS path ever
// leaves its drive's root (".." at the root stays there; links that lead outside are refused).
// Directory searches follow the DOS wildcard rules and list entries in a stable order. A drive whose
// folder is missing is a drive that is not ready, a read-only drive a write-protected diskette; both
// go through the INT 24h critical-error protocol before the call fails.
//
// Services added to the kernel's table: 0Eh, 11h, 12h, 19h, 1Ah, 29h, 2Fh, 36h, 39h-43h, 47h, 4Eh,
// 4Fh, 56h, 57h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_spec.h"

namespace kv::pc {

class Machine;
class DosKernel;

class FileSystem {
 public:
  FileSystem(Machine& pc, DosKernel& kernel, const std::vector<DriveSpec>& drives);
  ~FileSystem();

  // Moves diskette drive `letter` on to its next folder (the user swapped diskettes); false when the
  // drive has only one.
  bool swap_diskette(char letter);
  // The host path a DOS path names (for the host program and tests only), or none when it leaves
  // the drive or names a drive that is not mapped.
  std::optional<std::string> host_path(const std::string& dos_path);
  // Closes every handle a program left open when it ends (DOS does this on terminate) and forgets
  // its DTA.
  void close_handles_of(uint16_t psp);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kv::pc
