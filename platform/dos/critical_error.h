// The INT 24h critical-error protocol, and DOS's own default handler.
//
// When a disk cannot do what a call needs (a drive that is not ready, a write-protected diskette),
// DOS calls INT 24h before it fails the call, with:
//   AH  bit 7 = 0 (a disk error), bit 0 = 1 when writing, bits 1-2 the area (0 DOS, 1 FAT,
//       2 directory, 3 data), bit 3 fail allowed, bit 4 retry allowed, bit 5 ignore allowed
//   AL  drive number (0 = A:)
//   DI  error code in the low byte (0 write protect, 2 not ready)
//   BP:SI  the header of the device driver (a block device header in the kernel's data area)
// and the handler answers in AL: 0 ignore, 1 retry, 2 abort, 3 fail. An answer the flags do not allow
// becomes fail, and an answer above 3 counts as fail too. Abort ends the running program (with
// termination type 2); at the DOS prompt, with no program to end, it counts as fail.
//
// The default handler, on vector 24h from boot, writes the DOS prompt through the teletype and reads
// the answer through INT 16h:
//   Not ready error reading drive A
//   Abort, Retry, Ignore, Fail?
#pragma once

#include <cstdint>

namespace kv::pc {
class Machine;
}

namespace kv::pc::dosfs {

enum class DiskArea : uint8_t { kDos = 0, kFat = 1, kDirectory = 2, kData = 3 };

inline constexpr uint8_t kWriteProtectCode = 0;
inline constexpr uint8_t kNotReadyCode = 2;

struct DiskError {
  int drive = 0;
  bool writing = false;
  DiskArea area = DiskArea::kDirectory;
  uint8_t code = kNotReadyCode;
};

enum class Answer : uint8_t { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

// Raises INT 24h for `error` (ignore, retry and fail all allowed) and returns the answer: ignore,
// retry or fail. Abort does not return while a program runs.
Answer report_disk_error(Machine& pc, const DiskError& error);

// Puts the block device header in the kernel's data area and the default handler on vector 24h.
void install_default_critical_handler(Machine& pc);

}  // namespace kv::pc::dosfs
