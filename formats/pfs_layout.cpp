// The in-memory byte source and sink of PFS files; see pfs_layout.h.
#include "formats/pfs_layout.h"

#include <algorithm>
#include <cstring>

namespace kv::formats {

// The block number appears in every message except those for no fault and for the header. The
// return after the switch covers a value outside the enumeration.
std::string pfs_fault_text(PfsFault fault, uint32_t block) {
  const std::string at = " in block " + std::to_string(block);
  switch (fault) {
    case PfsFault::kNone:
      return {};
    case PfsFault::kHeaderBlocks:
      return "the header names blocks the file does not have";
    case PfsFault::kBlockPastEnd:
      return "block " + std::to_string(block) + " lies past the end of the file";
    case PfsFault::kChainLoop:
      return "a chain of blocks comes back to block " + std::to_string(block);
    case PfsFault::kItemLength:
      return "an item" + at + " is shorter than its own head";
    case PfsFault::kItemPastBlock:
      return "an item" + at + " runs past its block";
    case PfsFault::kRunCount:
      return "a run" + at + " repeats a character 0 times";
    case PfsFault::kRunPastItem:
      return "a run" + at + " runs past its item";
  }
  return {};
}

size_t MemoryRandomSource::read_at(uint64_t offset, std::span<uint8_t> buffer) {
  // Tested first so that the subtraction below cannot wrap. Of a 300-byte text, a read of 128
  // bytes at offset 256 gives 44.
  if (offset >= bytes_.size()) return 0;
  const size_t n = std::min<size_t>(buffer.size(), bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(buffer.data(), bytes_.data() + offset, n);
  return n;
}

void MemoryRandomSink::write_at(uint64_t offset, std::span<const uint8_t> bytes) {
  const size_t end = static_cast<size_t>(offset) + bytes.size();
  // A write past the end fills the gap with zero bytes: 2 bytes at offset 254 of an empty sink
  // make it 256 bytes long. A write inside the text leaves its length alone.
  if (bytes_.size() < end) bytes_.resize(end, '\0');
  std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
}

}  // namespace kv::formats
