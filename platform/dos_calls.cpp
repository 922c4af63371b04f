// DOS services for native callers: registers in, INT 21h, results out; see dos_calls.h.
#include "platform/dos_calls.h"

#include <algorithm>

#include "platform/machine.h"

namespace kv::pc::dos {
namespace {

// Includes the NUL, so a name keeps at most 127 characters and the rest is cut.
constexpr size_t kNameBytes = 128;
constexpr size_t kLargestPiece = 0x8000;

// Carry decides what AX means: an error code when set, otherwise the call's value.
Result result_of(const Regs& r) {
  if (r.carry) return Result{0, static_cast<uint8_t>(r.ax)};
  return Result{r.ax, 0};
}

// A name in the transfer area, NUL-terminated.
struct Name {
  // The text occupies the transfer area as long as this object lives, so it must outlive the
  // `int86` call that reads it.
  Name(Machine& pc, std::string_view text) : buffer(pc, kNameBytes) {
    pc.memory().write_asciiz(buffer.address(), text.substr(0, kNameBytes - 1));
  }
  TransferBuffer buffer;
};

// CX and AL carry the extra argument of the calls that have one: the attribute for 3Ch, the access
// mode for 3Dh.
Result name_call(Machine& pc, uint8_t function, std::string_view name, uint16_t cx = 0, uint8_t al = 0) {
  Name text(pc, name);
  Regs r;
  r.set_ah(function);
  r.set_al(al);
  r.cx = cx;
  r.ds = text.buffer.far().segment;
  r.dx = text.buffer.far().offset;
  pc.int86(0x21, r);
  return result_of(r);
}

// 3Fh / 40h: BX handle, CX count, DS:DX buffer.
Result handle_call(Machine& pc, uint8_t function, uint16_t handle, FarPtr buffer, uint16_t count) {
  Regs r;
  r.set_ah(function);
  r.bx = handle;
  r.cx = count;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  pc.int86(0x21, r);
  return result_of(r);
}

// The size of the piece a host-buffer transfer moves at once: what is left of the transfer area.
size_t piece_size(Machine& pc, size_t wanted) {
  size_t free = map::kTransferSize - pc.transfer_used();
  // The free space is rounded down to whole paragraphs: with 1234h bytes free, a request for 2000h
  // moves 1230h in this piece.
  return std::min({wanted, kLargestPiece, free & ~size_t{15}});
}

}  // namespace

Result create(Machine& pc, std::string_view name, uint16_t attribute) { return name_call(pc, 0x3C, name, attribute); }

Result open(Machine& pc, std::string_view name, uint8_t access) { return name_call(pc, 0x3D, name, 0, access); }

Result close(Machine& pc, uint16_t handle) {
  Regs r;
  r.set_ah(0x3E);
  r.bx = handle;
  pc.int86(0x21, r);
  return result_of(r);
}

// The buffer is already in PC memory, so DOS fills it directly and nothing passes through the
// transfer area.
Result read(Machine& pc, uint16_t handle, FarPtr buffer, uint16_t count) {
  return handle_call(pc, 0x3F, handle, buffer, count);
}

Result write(Machine& pc, uint16_t handle, FarPtr buffer, uint16_t count) {
  return handle_call(pc, 0x40, handle, buffer, count);
}

// Host buffers move in pieces; the total is returned, and a short piece (end of file, full disk)
// ends the transfer. One call moves at most FFFFh bytes, the most DOS can report, so that the count
// returned is always the number of bytes moved (a larger buffer gets FFFFh of them).
constexpr size_t kMostOneCallMoves = 0xFFFF;

// With room for full pieces, 50000 bytes go as 32768 and 17232. If the file holds only 40000, the
// second piece returns 7232 and the loop stops with 40000. An empty buffer returns 0 without
// calling DOS, so the handle is not checked.
Result read(Machine& pc, uint16_t handle, std::span<uint8_t> buffer) {
  buffer = buffer.first(std::min(buffer.size(), kMostOneCallMoves));
  size_t done = 0;
  while (done < buffer.size()) {
    size_t piece = piece_size(pc, buffer.size() - done);
    // Declared inside the loop so that each piece is given back before the next is measured and
    // taken.
    TransferBuffer area(pc, piece);
    Result got = read(pc, handle, area.far(), static_cast<uint16_t>(piece));
    // An error after some bytes have moved is reported as a successful short count, so that the
    // caller learns how many arrived; only a failure on the first piece returns the error.
    if (!got.ok()) return done == 0 ? got : Result{static_cast<uint16_t>(std::min<size_t>(done, 0xFFFF)), 0};
    pc.memory().read_block(area.address(), buffer.data() + done, got.value);
    done += got.value;
    if (got.value < piece) break;
  }
  return Result{static_cast<uint16_t>(std::min<size_t>(done, 0xFFFF)), 0};
}

Result write(Machine& pc, uint16_t handle, std::span<const uint8_t> buffer) {
  // A write of zero bytes is a request of its own in DOS: it sets the file's length to the current
  // position. The loop below would never issue it.
  if (buffer.empty()) return write(pc, handle, FarPtr{map::kTransferSegment, 0}, 0);
  buffer = buffer.first(std::min(buffer.size(), kMostOneCallMoves));
  size_t done = 0;
  while (done < buffer.size()) {
    size_t piece = piece_size(pc, buffer.size() - done);
    TransferBuffer area(pc, piece);
    pc.memory().write_block(area.address(), buffer.data() + done, piece);
    Result put = write(pc, handle, area.far(), static_cast<uint16_t>(piece));
    // As in `read`, bytes already written take precedence over a later error.
    if (!put.ok()) return done == 0 ? put : Result{static_cast<uint16_t>(std::min<size_t>(done, 0xFFFF)), 0};
    done += put.value;
    if (put.value < piece) break;
  }
  return Result{static_cast<uint16_t>(std::min<size_t>(done, 0xFFFF)), 0};
}

SeekResult seek(Machine& pc, uint16_t handle, int32_t offset, uint8_t mode) {
  Regs r;
  r.set_ah(0x42);
  r.set_al(mode);
  r.bx = handle;
  // The signed offset travels as its two's complement bits in CX:DX: -2 becomes CX = FFFFh, DX =
  // FFFEh.
  auto bits = static_cast<uint32_t>(offset);
  r.cx = static_cast<uint16_t>(bits >> 16);
  r.dx = static_cast<uint16_t>(bits);
  pc.int86(0x21, r);
  if (r.carry) return SeekResult{0, static_cast<uint8_t>(r.ax)};
  // The new position comes back in DX:AX: DX = 1 and AX = 2345h give 12345h.
  return SeekResult{(uint32_t{r.dx} << 16) | r.ax, 0};
}

Result remove(Machine& pc, std::string_view name) { return name_call(pc, 0x41, name); }

Result rename(Machine& pc, std::string_view from, std::string_view to) {
  // Both names must be in the transfer area at once. They are destroyed in reverse order, as its
  // stack discipline needs.
  Name old_name(pc, from);
  Name new_name(pc, to);
  Regs r;
  r.set_ah(0x56);
  r.ds = old_name.buffer.far().segment;
  r.dx = old_name.buffer.far().offset;
  r.es = new_name.buffer.far().segment;
  r.di = new_name.buffer.far().offset;
  pc.int86(0x21, r);
  return result_of(r);
}

Result make_directory(Machine& pc, std::string_view path) { return name_call(pc, 0x39, path); }
Result remove_directory(Machine& pc, std::string_view path) { return name_call(pc, 0x3A, path); }
Result change_directory(Machine& pc, std::string_view path) { return name_call(pc, 0x3B, path); }

Result current_directory(Machine& pc, uint8_t drive, std::string& path) {
  // 64 bytes is the buffer size function 47h expects from its caller. `path` is assigned only on
  // success.
  TransferBuffer area(pc, 64);
  Regs r;
  r.set_ah(0x47);
  r.set_dl(drive);
  r.ds = area.far().segment;
  r.si = area.far().offset;
  pc.int86(0x21, r);
  if (r.carry) return Result{0, static_cast<uint8_t>(r.ax)};
  path = pc.memory().read_asciiz(area.address(), 64);
  return Result{};
}

uint8_t current_drive(Machine& pc) {
  Regs r;
  r.set_ah(0x19);
  pc.int86(0x21, r);
  return r.al();
}

// DOS answers with the drive letter count whether or not the drive was accepted, so the caller
// must ask `current_drive` to learn if the change took effect.
uint8_t select_drive(Machine& pc, uint8_t drive) {
  Regs r;
  r.set_ah(0x0E);
  r.set_dl(drive);
  pc.int86(0x21, r);
  return r.al();
}

// `name_call` does not fit here, because the attribute comes back in CX, not AX.
Result get_attributes(Machine& pc, std::string_view name) {
  Name text(pc, name);
  Regs r;
  r.ax = 0x4300;
  r.ds = text.buffer.far().segment;
  r.dx = text.buffer.far().offset;
  pc.int86(0x21, r);
  if (r.carry) return Result{0, static_cast<uint8_t>(r.ax)};
  return Result{r.cx, 0};
}

// `date` and `time` keep their old values when the call fails.
Result get_file_time(Machine& pc, uint16_t handle, uint16_t& date, uint16_t& time) {
  Regs r;
  r.ax = 0x5700;
  r.bx = handle;
  pc.int86(0x21, r);
  if (r.carry) return Result{0, static_cast<uint8_t>(r.ax)};
  date = r.dx;
  time = r.cx;
  return Result{};
}

Result set_file_time(Machine& pc, uint16_t handle, uint16_t date, uint16_t time) {
  Regs r;
  r.ax = 0x5701;
  r.bx = handle;
  r.cx = time;
  r.dx = date;
  pc.int86(0x21, r);
  return result_of(r);
}

// Failure shows as AX = FFFFh, not as carry, so check `sectors_per_cluster` before multiplying. 4
// sectors of 512 bytes with 1000 free clusters make 2048000 bytes, which needs more than 16 bits.
FreeSpace free_space(Machine& pc, uint8_t drive) {
  Regs r;
  r.set_ah(0x36);
  r.set_dl(drive);
  pc.int86(0x21, r);
  return FreeSpace{r.ax, r.bx, r.cx, r.dx};
}

uint16_t current_psp(Machine& pc) {
  Regs r;
  r.set_ah(0x62);
  pc.int86(0x21, r);
  return r.bx;
}

void set_current_psp(Machine& pc, uint16_t psp) {
  Regs r;
  r.set_ah(0x50);
  r.bx = psp;
  pc.int86(0x21, r);
}

Result allocate(Machine& pc, uint16_t paragraphs) {
  Regs r;
  r.set_ah(0x48);
  r.bx = paragraphs;
  pc.int86(0x21, r);
  // On failure `value` is a size, not a segment, so test `ok()` before using it.
  if (r.carry) return Result{r.bx, static_cast<uint8_t>(r.ax)};
  return Result{r.ax, 0};
}

// Takes the segment `allocate` returned, not that of the MCB below it.
Result release(Machine& pc, uint16_t segment) {
  Regs r;
  r.set_ah(0x49);
  r.es = segment;
  pc.int86(0x21, r);
  return result_of(r);
}

Result resize(Machine& pc, uint16_t segment, uint16_t paragraphs) {
  Regs r;
  r.set_ah(0x4A);
  r.es = segment;
  r.bx = paragraphs;
  pc.int86(0x21, r);
  if (r.carry) return Result{r.bx, static_cast<uint8_t>(r.ax)};
  // The block keeps its segment, so success carries no value.
  return Result{};
}

// The result can be handed back to `set_vector` unchanged to restore a handler.
FarPtr get_vector(Machine& pc, uint8_t number) {
  Regs r;
  r.set_ah(0x35);
  r.set_al(number);
  pc.int86(0x21, r);
  return FarPtr{r.es, r.bx};
}

void set_vector(Machine& pc, uint8_t number, FarPtr target) {
  Regs r;
  r.set_ah(0x25);
  r.set_al(number);
  r.ds = target.segment;
  r.dx = target.offset;
  pc.int86(0x21, r);
}

}  // namespace kv::pc::dos
