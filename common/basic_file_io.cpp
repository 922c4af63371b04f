// DOS calls of the file module under its own critical-error handler, and the byte buffers of an open
// file.
#include "common/basic_file_io.h"

#include <algorithm>
#include <limits>

#include "common/basic_errors.h"
#include "common/critical_error_trap.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::common {

namespace {

// Size of one read made by `peek`. A file of 1200 bytes without a 1Ah byte arrives as 512, 512 and
// 176 bytes, and a fourth, empty read marks the end.
constexpr size_t kInputPiece = 512;
constexpr uint8_t kEndOfFileByte = 0x1A;

// The run-time error for a failed call: the critical error when DOS reported one.
int error_for(const CriticalErrorTrap& trap, uint8_t dos_error) {
  // The trap is asked first: its handler made DOS fail the call, so DOS returns an error as well,
  // and the critical code tells more precisely what went wrong.
  return trap.raised() ? error_from_critical(trap.code()) : error_from_dos(dos_error);
}

}  // namespace

namespace file_io {

std::string location(const char* statement, int number) {
  return std::string(statement) + " #" + std::to_string(number);
}

// The trap has to exist before the call and live until `error_for` has asked it. On failure the
// handle is 0 and means nothing; callers test `error`.
Attempt try_open(pc::Machine& pc, std::string_view name, uint8_t access) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::Result r = pc::dos::open(pc, name, access);
  return r.ok() ? Attempt{r.value, 0} : Attempt{0, error_for(trap, r.error), r.error};
}

Attempt try_create(pc::Machine& pc, std::string_view name) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::Result r = pc::dos::create(pc, name);
  return r.ok() ? Attempt{r.value, 0} : Attempt{0, error_for(trap, r.error), r.error};
}

int try_change_directory(pc::Machine& pc, std::string_view path) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::Result r = pc::dos::change_directory(pc, path);
  return r.ok() ? 0 : error_for(trap, r.error);
}

// Here 0 from `call` means success, so the wrappers below hand over the `error` field of their
// result without asking `ok()`.
int try_dos(pc::Machine& pc, const std::function<uint8_t()>& call) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const uint8_t error = call();
  return error == 0 ? 0 : error_for(trap, error);
}

// The header repeats these codes instead of including platform/dos_calls.h; the build stops if the
// two sets ever differ.
static_assert(kReadOnly == pc::dos::kReadOnly && kWriteOnly == pc::dos::kWriteOnly &&
              kReadWrite == pc::dos::kReadWrite);
static_assert(kFromStart == pc::dos::kFromStart && kFromCurrent == pc::dos::kFromCurrent &&
              kFromEnd == pc::dos::kFromEnd);

int try_close(pc::Machine& pc, uint16_t handle) {
  return try_dos(pc, [&] { return pc::dos::close(pc, handle).error; });
}

int try_remove(pc::Machine& pc, std::string_view name) {
  return try_dos(pc, [&] { return pc::dos::remove(pc, name).error; });
}

int try_rename(pc::Machine& pc, std::string_view from, std::string_view to) {
  return try_dos(pc, [&] { return pc::dos::rename(pc, from, to).error; });
}

uint16_t open(pc::Machine& pc, std::string_view name, uint8_t access, const std::string& location) {
  const Attempt a = try_open(pc, name, access);
  // The trap of `try_open` is gone by now, so the error is raised with the previous handler
  // already back.
  if (a.error != 0) raise_error(a.error, location);
  return a.handle;
}

uint16_t create(pc::Machine& pc, std::string_view name, const std::string& location) {
  const Attempt a = try_create(pc, name);
  if (a.error != 0) raise_error(a.error, location);
  return a.handle;
}

void close(pc::Machine& pc, uint16_t handle, const std::string& location) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::Result r = pc::dos::close(pc, handle);
  if (!r.ok()) raise_error(error_for(trap, r.error), location);
}

// One DOS call, no loop: the count may be smaller than the buffer and is 0 at the end of the file.
// `peek` and `get` rely on that to notice the end.
size_t read(pc::Machine& pc, uint16_t handle, std::span<uint8_t> buffer, const std::string& location) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::Result r = pc::dos::read(pc, handle, buffer);
  if (!r.ok()) raise_error(error_for(trap, r.error), location);
  return r.value;
}

// Goes out in pieces of at most 32768 bytes, which fit the 16-bit count of a DOS write: 70000
// bytes become 32768, 32768 and 4464. Empty text makes no DOS call, which matters because a DOS
// write of 0 bytes cuts the file off at its position.
void write(pc::Machine& pc, uint16_t handle, std::string_view bytes, const std::string& location) {
  while (!bytes.empty()) {
    const size_t piece = std::min<size_t>(bytes.size(), 0x8000);
    CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const pc::dos::Result r = pc::dos::write(pc, handle, std::span<const uint8_t>(data, piece));
    if (!r.ok()) raise_error(error_for(trap, r.error), location);
    // DOS reports a full disk as a successful call with a short count, so `ok()` alone does not
    // reveal it.
    if (r.value < piece) raise_error(basic_error::kDiskFull, location);
    bytes.remove_prefix(piece);
  }
}

// The offset is 64 bits wide so that a record offset beyond the signed 32-bit range of DOS is
// caught here as error 63 instead of wrapping to a wrong place.
uint32_t seek(pc::Machine& pc, uint16_t handle, int64_t offset, uint8_t mode, const std::string& location) {
  if (offset > std::numeric_limits<int32_t>::max() || offset < std::numeric_limits<int32_t>::min()) {
    raise_error(basic_error::kBadRecordNumber, location);
  }
  CriticalErrorTrap trap(pc, CriticalAnswer::kFail);
  const pc::dos::SeekResult r = pc::dos::seek(pc, handle, static_cast<int32_t>(offset), mode);
  if (!r.ok()) raise_error(error_for(trap, r.error), location);
  return r.position;
}

}  // namespace file_io

// Looks without taking, so repeated calls give the same byte until `advance`. Bytes come back as 0
// to 255 and cannot be confused with -1.
int BasicFiles::OpenFile::peek(const std::string& location) {
  if (in_pos >= in.size() && !ended) {
    in.resize(kInputPiece);
    // Shrinks the buffer to what DOS delivered. A short piece is not yet the end; only an empty
    // one is.
    in.resize(file_io::read(pc, handle, in, location));
    in_pos = 0;
    if (in.empty()) ended = true;
  }
  if (in_pos >= in.size()) return -1;
  // Dropping the rest of the buffer and setting `ended` makes each later call return -1 without
  // another read.
  if (in[in_pos] == kEndOfFileByte) {
    ended = true;
    in.clear();
    in_pos = 0;
    return -1;
  }
  return in[in_pos];
}

void BasicFiles::OpenFile::flush(const std::string& location) {
  if (out.empty()) return;
  // The buffer is emptied before the write, so output that failed is not sent a second time by a
  // later flush or by closing the file.
  const std::string waiting = std::move(out);
  out.clear();
  file_io::write(pc, handle, waiting, location);
}

}  // namespace kv::common
