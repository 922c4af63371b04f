// The steps shared by the file system services; see fs_context.h.
#include "platform/dos/fs_context.h"

#include <sys/stat.h>

#include "platform/dos/file_time.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {

// Carries out the steps that services share around a path or an open file. `resolve` parses the
// text, checks the drive and only then looks at the host, stopping at the first error.
// `check_drive` may go round several times, as long as the critical-error answer is retry.
// `finish_file` comes at the other end, when a file is given up.
FsContext::FsContext(Machine& machine, const std::vector<DriveSpec>& specs) : pc(machine), drives(specs) {}

uint16_t FsContext::psp() const { return pc.loader().current_psp(); }

FarPtr FsContext::current_dta() const {
  auto found = dtas.find(psp());
  return found != dtas.end() ? found->second : FarPtr{psp(), 0x80};
}

uint8_t FsContext::check_drive(Drive& drive, Access access, DiskArea area) {
  for (;;) {
    // Built afresh on each pass, since after a retry the drive may be ready but write-protected,
    // which changes the code.
    DiskError error{drive.number, access == Access::kWrite, area, kNotReadyCode};
    if (drive.ready()) {
      if (access == Access::kRead || !drive.read_only) return 0;
      error.code = kWriteProtectCode;
    }
    Answer answer = report_disk_error(pc, error);
    if (answer == Answer::kRetry) continue;
    if (answer == Answer::kFail) return dos_error::kFailOnInt24;
    return error.code == kWriteProtectCode ? dos_error::kWriteProtect : dos_error::kNotReady;
  }
}

Resolved FsContext::resolve(std::string_view text, LastPart kind, bool want_last) {
  Resolved result;
  result.path = parse_path(text, drives, kind);
  if (result.path.error != 0) {
    result.error = result.path.error;
    return result;
  }
  result.drive = drives.find(result.path.drive);
  result.error = check_drive(*result.drive, Access::kRead);
  if (result.error != 0) return result;
  // A pattern names no single entry, so a wildcard overrides the caller's wish for the last part.
  result.where = locate(*result.drive, result.path, want_last && !result.path.wild);
  result.error = result.where.error;
  return result;
}

std::string FsContext::read_name(uint16_t segment, uint16_t offset) const {
  return pc.memory().read_asciiz(linear(segment, offset), 128);
}

void finish_file(FsContext& fs, const std::shared_ptr<OpenFile>& file) {
  // The caller's own reference counts as one, so the file must already be out of the handle table;
  // a higher count means it is still in use elsewhere.
  if (!file || file->device() || file.use_count() > 1) return;
  if (!file->written && !file->stamped) return;
  DosStamp stamp = file->stamped ? *file->stamped : stamp_of(fs.pc.clock().now());
  std::time_t when = host_time_of(stamp);
  if (when < 0) return;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(file->fd, times);
}

}  // namespace kv::pc::dosfs
