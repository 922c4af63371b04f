// Inside the BASIC-style file module: the state of one open file and the DOS calls it makes. The
// other library routines that need a DOS file call with run-time error numbers use these too.
//
// Every DOS call runs with the module's own critical-error handler on INT 24h: it tells DOS to fail
// the call and remembers the critical-error code, so that a write-protected diskette or a drive that
// is not ready becomes run-time error 70 or 71 instead of a question to the user. The previous
// handler is back when the call returns. A failed call raises the translated error.
//
// OpenFile invariants:
//   1. `in` holds the bytes read from DOS and not yet used from `in_pos` on; `ended` is set once the
//      physical end or a 1Ah byte was reached, and then no byte after it is ever delivered.
//   2. `out` holds bytes written by the program that DOS has not been given yet (sequential output).
//   3. `record` is exactly `record_length` bytes for random files, empty otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/basic_files.h"

namespace kv::common {

struct BasicFiles::OpenFile {
  pc::Machine& pc;
  FileMode mode = FileMode::input;
  uint16_t handle = 0;
  int number = 0;
  std::vector<uint8_t> in;
  size_t in_pos = 0;
  bool ended = false;
  std::string out;
  std::string record;
  int record_length = 0;
  bool past_end = false;

  OpenFile(pc::Machine& machine, FileMode file_mode, uint16_t file_handle, int file_number)
      : pc(machine), mode(file_mode), handle(file_handle), number(file_number) {}

  // The next byte of a sequential input file, or -1 when nothing is left.
  int peek(const std::string& location);
  void advance() { ++in_pos; }
  // Hands the waiting output to DOS.
  void flush(const std::string& location);
};

namespace file_io {

// The access codes of `open` and the origins of `seek`, as DOS takes them (3Dh AL, 42h AL).
inline constexpr uint8_t kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2;
// The DOS error of a file too large for a DOS file position (4 GiB or more), as `dos_error` gives it.
inline constexpr uint8_t kTooLargeForDos = 13;
inline constexpr uint8_t kFromStart = 0, kFromCurrent = 1, kFromEnd = 2;

// The location text of a statement on a file number: "LINE INPUT #2".
std::string location(const char* statement, int number);

uint16_t open(pc::Machine& pc, std::string_view name, uint8_t access, const std::string& location);
uint16_t create(pc::Machine& pc, std::string_view name, const std::string& location);
void close(pc::Machine& pc, uint16_t handle, const std::string& location);
size_t read(pc::Machine& pc, uint16_t handle, std::span<uint8_t> buffer, const std::string& location);
// Writes every byte or raises error 61 (disk full).
void write(pc::Machine& pc, uint16_t handle, std::string_view bytes, const std::string& location);
uint32_t seek(pc::Machine& pc, uint16_t handle, int64_t offset, uint8_t mode, const std::string& location);

// A call that does not raise: the handle, or the run-time error `open` and `create` would raise;
// used where one failure leads to another attempt.
struct Attempt {
  uint16_t handle = 0;
  int error = 0;          // run-time error number, 0 on success
  uint8_t dos_error = 0;  // the DOS error it came from
};
Attempt try_open(pc::Machine& pc, std::string_view name, uint8_t access);
Attempt try_create(pc::Machine& pc, std::string_view name);

// DOS change directory (3Bh) under the same handler: 0, or the run-time error of the failure.
int try_change_directory(pc::Machine& pc, std::string_view path);
// Any other DOS work under the same handler (a delete, the chain to another program): `call` returns
// the DOS error code of its failure or 0; the result is the run-time error, or 0. When `call` unwinds
// (a chain that starts the next program) the previous handler is put back all the same.
int try_dos(pc::Machine& pc, const std::function<uint8_t()>& call);
// Closing a handle and deleting a file the same way: 0, or the run-time error of the failure.
int try_close(pc::Machine& pc, uint16_t handle);
int try_remove(pc::Machine& pc, std::string_view name);
int try_rename(pc::Machine& pc, std::string_view from, std::string_view to);

}  // namespace file_io
}  // namespace kv::common
