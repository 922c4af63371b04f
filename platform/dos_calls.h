// DOS services for native callers: each function loads the registers, raises INT 21h and returns what
// DOS returned, so that every path (drive mapping, critical errors, injected faults) is the one a
// program on the PC takes. Names and host-side buffers travel through the kernel's transfer area
// (memory_map.h), taken as a stack so that a call made from inside another (an INT 24h handler, a
// nested program) never overwrites what the outer call still needs; the host-buffer variants move at
// most 64 KiB less what is already taken.
//
// Results: `error` is 0 on success, otherwise the DOS error code of the failed call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/memory.h"

namespace kv::pc {

class Machine;

namespace dos {

struct Result {
  uint16_t value = 0;  // handle, byte count, attribute ... as the call returns it
  uint8_t error = 0;
  bool ok() const { return error == 0; }
};

struct SeekResult {
  uint32_t position = 0;
  uint8_t error = 0;
  bool ok() const { return error == 0; }
};

inline constexpr uint8_t kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2;
inline constexpr uint8_t kFromStart = 0, kFromCurrent = 1, kFromEnd = 2;

Result create(Machine& pc, std::string_view name, uint16_t attribute = 0);  // 3Ch
Result open(Machine& pc, std::string_view name, uint8_t access);            // 3Dh
Result close(Machine& pc, uint16_t handle);                                 // 3Eh
Result read(Machine& pc, uint16_t handle, FarPtr buffer, uint16_t count);   // 3Fh
Result read(Machine& pc, uint16_t handle, std::span<uint8_t> buffer);
Result write(Machine& pc, uint16_t handle, FarPtr buffer, uint16_t count);  // 40h
Result write(Machine& pc, uint16_t handle, std::span<const uint8_t> buffer);
SeekResult seek(Machine& pc, uint16_t handle, int32_t offset, uint8_t mode);  // 42h
Result remove(Machine& pc, std::string_view name);                            // 41h
Result rename(Machine& pc, std::string_view from, std::string_view to);       // 56h
Result make_directory(Machine& pc, std::string_view path);                    // 39h
Result remove_directory(Machine& pc, std::string_view path);                  // 3Ah
Result change_directory(Machine& pc, std::string_view path);                  // 3Bh
// 47h: the current directory of drive (0 = default, 1 = A:) without drive and leading "\".
Result current_directory(Machine& pc, uint8_t drive, std::string& path);
uint8_t current_drive(Machine& pc);                         // 19h, 0 = A:
uint8_t select_drive(Machine& pc, uint8_t drive);           // 0Eh: number of drive letters
Result get_attributes(Machine& pc, std::string_view name);  // 43h AL=0
// 57h: date and time of an open file, packed as DOS keeps them.
Result get_file_time(Machine& pc, uint16_t handle, uint16_t& date, uint16_t& time);
Result set_file_time(Machine& pc, uint16_t handle, uint16_t date, uint16_t time);

struct FreeSpace {
  uint16_t sectors_per_cluster = 0;  // FFFFh: invalid drive
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
};
FreeSpace free_space(Machine& pc, uint8_t drive);  // 36h, 0 = default

// 48h/49h/4Ah: memory in paragraphs; `value` is the segment (allocate) or, on error 8, the largest
// size available.
Result allocate(Machine& pc, uint16_t paragraphs);
Result release(Machine& pc, uint16_t segment);
Result resize(Machine& pc, uint16_t segment, uint16_t paragraphs);

// 62h and 50h: DOS's current process, as the segment of its PSP.
uint16_t current_psp(Machine& pc);
void set_current_psp(Machine& pc, uint16_t psp);

FarPtr get_vector(Machine& pc, uint8_t number);               // 35h
void set_vector(Machine& pc, uint8_t number, FarPtr target);  // 25h

// The kernel's transfer area as a stack: `take` reserves bytes, the destructor gives them back.
class TransferBuffer {
 public:
  TransferBuffer(Machine& pc, size_t bytes);
  ~TransferBuffer();
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;
  FarPtr far() const { return far_; }
  uint32_t address() const { return far_.address(); }
  size_t size() const { return size_; }

 private:
  Machine& pc_;
  FarPtr far_;
  size_t size_;
};

}  // namespace dos
}  // namespace kv::pc
