// What the file, directory, drive and search services share: the drives, the handle tables, the
// search directories, the DTA, and the steps every path-based call takes.
//
// The steps of a call that names a path (`resolve`):
//   1. parse the text (drive, canonical components); an unmapped drive is error 15, no INT 24h;
//   2. the drive must be ready, else INT 24h "not ready" (retry repeats the check);
//   3. locate the directories on the host; a missing one is error 3.
// A call that changes the disk then asks `check_drive(..., kWrite)` just before it writes, so that a
// write-protected diskette reports INT 24h only for calls that really write, after read errors such
// as "file not found" had their chance, as on DOS.
//
// The DTA is kept per process: a program starts with PSP:80h, and a resident program that switches
// to its own PSP (50h) gets its own DTA without having to save and restore the caller's, as it must
// on DOS, where there is only one.
//
// After INT 24h answered fail, a call returns error 83; after ignore, the plain device error (21 not
// ready, 19 write protect): DOS would carry on as if the sector had been read or written, which here
// would report lost data as success, so the call fails instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/dos/critical_error.h"
#include "platform/dos/drives.h"
#include "platform/dos/handles.h"
#include "platform/dos/search.h"
#include "platform/memory.h"

namespace kv::pc {
class Machine;
class DosKernel;
}  // namespace kv::pc

namespace kv::pc::dosfs {

enum class Access { kRead, kWrite };

struct Resolved {
  uint8_t error = 0;
  Drive* drive = nullptr;
  DosPath path;
  Located where;
};

struct FsContext {
  FsContext(Machine& machine, const std::vector<DriveSpec>& specs);

  Machine& pc;
  DriveTable drives;
  HandleTable handles;
  SearchDirectories searches;
  std::map<uint16_t, FarPtr> dtas;  // per PSP, as 1Ah set it
  std::string console_input;        // the rest of a console line not yet read through a handle

  uint16_t psp() const;
  FarPtr current_dta() const;
  void set_dta(FarPtr where) { dtas[psp()] = where; }

  // 0 when the drive can be used for the access, else the error the call returns (after INT 24h).
  uint8_t check_drive(Drive& drive, Access access, DiskArea area = DiskArea::kDirectory);
  Resolved resolve(std::string_view text, LastPart kind, bool want_last);
  // The directory contents changed through DOS: cached listings are stale.
  void changed() { searches.invalidate(); }
  std::string read_name(uint16_t segment, uint16_t offset) const;
};

// Service groups, each adding its INT 21h functions to the kernel's table.
void define_file_services(DosKernel& kernel, FsContext& fs);       // 3Ch-3Fh, 40h, 42h, 57h
void define_directory_services(DosKernel& kernel, FsContext& fs);  // 39h-3Bh, 41h, 43h, 47h, 56h
void define_drive_services(DosKernel& kernel, FsContext& fs);      // 0Eh, 19h, 1Ah, 2Fh, 36h
void define_search_services(DosKernel& kernel, FsContext& fs);     // 4Eh, 4Fh
void define_fcb_services(DosKernel& kernel, FsContext& fs);        // 11h, 12h, 29h

// Ends a handle's use of a file: the last handle of a written file stamps it with the DOS clock (or
// with the time 57h gave it).
void finish_file(FsContext& fs, const std::shared_ptr<OpenFile>& file);

}  // namespace kv::pc::dosfs
