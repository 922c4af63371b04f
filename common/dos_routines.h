// The DOS services the programs call directly: directories, the FCB file search, copying a file, free
// space, and a general DOS call with byte registers.
//
// Results are DOS error codes (0 = success) unless a routine says otherwise. `find_file`,
// `copy_file` and `disk_free_text` run with a private critical-error handler on INT 24h: a disk that
// is not ready or is write-protected makes DOS ask it, it answers "ignore" and notes the error, and
// the routine reports it in its own result; the previous handler is back on the vector before the
// routine returns. DOS never asks the user to abort, retry or ignore while these routines run.
//
// Search result entries (38 bytes): byte 0 drive number (1 = A:), 1-8 name, 9-11 extension, 12 the
// attribute, then the rest of the directory entry (time at 23, date at 25, size at 29).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::pc {
class Machine;
}

namespace kv::common {

inline constexpr size_t kFoundEntrySize = 38;
inline constexpr char kSearchDiskError = static_cast<char>(255);  // second byte of a trapped search

int change_directory(pc::Machine& pc, std::string_view path);
// The current directory of `drive` (0 = default, 1 = A:) without drive and leading "\".
int get_directory(pc::Machine& pc, uint8_t drive, std::string& directory);

// The state of one directory search through a file control block. A search is under way from its
// first match until DOS reports no more matches (or a disk error); a new list starts with a new
// (or reset) FileSearch, so no list can continue another list's search.
struct FileSearch {
  bool under_way = false;
  std::array<uint8_t, 37> fcb{};  // the control block as DOS left it after the last match
};

// With no search under way: parse `pattern` into the control block (DOS 29h) and find the first
// match (11h); otherwise find the next one (12h). A match copies the 38-byte entry into the first 38
// characters of `entry` (which grows to 38 when shorter). No (more) matches: the search is over and
// `entry` holds 38 blanks; a trapped disk error also ends it and sets entry[1] to code 255. An empty
// pattern does nothing.
void find_file(pc::Machine& pc, FileSearch& search, std::string_view pattern, std::string& entry);

// Copy statuses besides the DOS error codes.
inline constexpr int kCopyDone = 0;
inline constexpr int kCopyDiskFull = 99;     // a block was not written whole
inline constexpr int kCopyDiskError = 255;   // a critical disk error was trapped
inline constexpr int kCopyBadBlockSize = 1;  // a block size below 1: nothing is opened

// Copies `source` to `target` in blocks of `block_size` bytes through the buffer at segment:0, gives
// the target the source's date and time, and closes both. Returns the status.
int copy_file(pc::Machine& pc, std::string_view source, std::string_view target, uint16_t buffer_segment,
              int block_size);

// Free bytes of `drive` (0 = default, 1 = A:) right-aligned in 10 characters; empty for an invalid
// drive or a trapped disk error. Amounts beyond 32 bits show as 4294967295.
std::string disk_free_text(pc::Machine& pc, uint8_t drive);

// The date and time of day as DOS keeps them (2Ah and 2Ch).
struct DosClock {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};
DosClock read_dos_clock(pc::Machine& pc);

// The eight byte registers of a general DOS call, loaded before INT 21h and stored back after it.
struct ByteRegisters {
  uint8_t ah = 0, al = 0, bh = 0, bl = 0, ch = 0, cl = 0, dh = 0, dl = 0;
};
void dos_call(pc::Machine& pc, ByteRegisters& regs);

}  // namespace kv::common
