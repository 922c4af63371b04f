// Finding and taking in uncounted records; see record_recovery.h.
#include "kvmain/record_recovery.h"

#include <array>
#include <span>

#include "platform/dos_arena.h"
#include "platform/dos_calls.h"

namespace kv::kvmain {
namespace {

// Compares the record count in a file's header with what the file's size allows, and can rewrite
// the end of the file and the count. Both public functions open and close the file themselves and
// share one header reader, which also fetches the byte behind the counted records.
constexpr size_t kHeaderBytes = 12;
constexpr uint8_t kEndMark = 0x1A;

struct Layout {
  uint32_t count = 0;
  uint32_t header_length = 0;
  uint32_t record_length = 0;
  uint32_t size = 0;
};

uint32_t le(std::span<const uint8_t> bytes) {
  uint32_t v = 0;
  // Goes from the last byte to the first: 2C 01 gives 1, then 256 + 44 = 300.
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
  return v;
}

// The header numbers and the file size, and the byte after the counted records (none at the end).
std::optional<Layout> read_layout(pc::Machine& pc, uint16_t handle, std::optional<uint8_t>& after_counted) {
  std::array<uint8_t, kHeaderBytes> header{};
  pc::dos::Result got = pc::dos::read(pc, handle, header);
  if (!got.ok() || got.value < header.size()) return std::nullopt;
  Layout l{le(std::span(header).subspan(4, 4)), le(std::span(header).subspan(8, 2)),
           le(std::span(header).subspan(10, 2)), 0};
  pc::dos::SeekResult end = pc::dos::seek(pc, handle, 0, pc::dos::kFromEnd);
  // A length below 2 has no room for data beside the flag byte; refusing it also keeps the later
  // division away from zero.
  if (!end.ok() || l.record_length < 2) return std::nullopt;
  l.size = end.position;
  // Computed in 64 bits, since a 32-bit count times the record length can exceed 32 bits.
  const uint64_t counted_end = uint64_t{l.header_length} + uint64_t{l.count} * l.record_length;
  after_counted.reset();
  if (counted_end < l.size) {
    std::array<uint8_t, 1> byte{};
    if (!pc::dos::seek(pc, handle, static_cast<int32_t>(counted_end), pc::dos::kFromStart).ok()) return std::nullopt;
    if (pc::dos::read(pc, handle, byte).value == 1) after_counted = byte[0];
  }
  return l;
}

}  // namespace

std::optional<UncountedRecords> uncounted_records(pc::Machine& pc, const std::string& file) {
  pc::dos::Result opened = pc::dos::open(pc, file, pc::dos::kReadOnly);
  if (!opened.ok()) return std::nullopt;
  std::optional<uint8_t> after;
  std::optional<Layout> l = read_layout(pc, opened.value, after);
  pc::dos::close(pc, opened.value);
  if (!l || !after || *after == kEndMark || l->size < l->header_length) return std::nullopt;
  // With header length 97, record length 30 and size 400, 303 / 30 gives 10 whole records and
  // drops 3 bytes; a header count of 8 then yields {8, 10}.
  const uint32_t whole = (l->size - l->header_length) / l->record_length;
  if (whole <= l->count) return std::nullopt;
  return UncountedRecords{l->count, whole};
}

uint8_t take_in_records(pc::Machine& pc, const std::string& file, uint32_t whole) {
  pc::dos::Result opened = pc::dos::open(pc, file, pc::dos::kReadWrite);
  if (!opened.ok()) return opened.error;
  const uint16_t h = opened.value;
  std::optional<uint8_t> after;
  std::optional<Layout> l = read_layout(pc, h, after);
  uint8_t error = l ? 0 : pc::dos_error::kAccessDenied;
  const std::array<uint8_t, 4> count{static_cast<uint8_t>(whole), static_cast<uint8_t>(whole >> 8),
                                     static_cast<uint8_t>(whole >> 16), static_cast<uint8_t>(whole >> 24)};
  const std::array<uint8_t, 1> mark{kEndMark};
  // Keeps the first error and turns a short write, which DOS reports without an error, into access
  // denied.
  auto step = [&](pc::dos::Result r, size_t wanted) {
    if (error == 0 && !r.ok()) error = r.error;
    if (error == 0 && r.value < wanted) error = pc::dos_error::kAccessDenied;
  };
  if (error == 0) {
    const auto end = static_cast<int32_t>(l->header_length + whole * l->record_length);
    step(pc::dos::Result{0, pc::dos::seek(pc, h, end, pc::dos::kFromStart).error}, 0);
    if (error == 0) step(pc::dos::write(pc, h, mark), 1);
    // A DOS write of zero bytes cuts the file at the current position, here just behind the mark.
    if (error == 0) step(pc::dos::write(pc, h, std::span<const uint8_t>{}), 0);
    if (error == 0) step(pc::dos::Result{0, pc::dos::seek(pc, h, 4, pc::dos::kFromStart).error}, 0);
    // The count goes last, so a failure in an earlier step leaves the old count in the header.
    if (error == 0) step(pc::dos::write(pc, h, count), count.size());
  }
  pc::dos::Result closed = pc::dos::close(pc, h);
  if (error == 0 && !closed.ok()) error = closed.error;
  return error;
}

}  // namespace kv::kvmain
