// The layout of PFS files, shared by their reading and writing side: 128-byte blocks, 16-bit
// little-endian words, and the random-access byte source and sink the caller provides.
//
// Block b (counted from 0) is the 128 bytes at offset 128 x b. Block 0 is the header:
//
//   offset size meaning
//   0      2    first block of the form
//   2      2    block of the form's last page
//   4      2    number of form pages
//   6      2    number of records
//   8      2    first block of the last record
//   10     2    INT(end of the last block group / 4) - 1
//   12     2    blocks still free in the last group
//   14     2    next free block
//   16     6    "TYPE 3"
//   22     2    first block of the form again
//   24     2    block of the form's last page again
//
// A group (the form, or one record) is one or more pages. The first block of a group:
//
//   offset size meaning
//   0      2    first block of the group's next page (0 = none)
//   4      2    1
//   6      2    record number (records); BD98h in the form
//   8      2    first block of the next record (0 = none)
//   10     2    first block of the previous record (0 = none)
//   12          items
//
// The first block of a further page: 0 next page, 2 the page before, 4 page number, items from 6.
// Items of a page end with a length word of 0. Items use offsets up to 125: a byte that does not fit
// goes to offset 0 of the block named by the word at offset 126 (item bytes run on there), so a
// word may be split between two blocks.
//
// Item: word L (length of the whole item), column byte, row byte (line - 1 in its low 7 bits), then
// L - 4 bytes of encoded text (see pfs_text.h). The n-th item of a group belongs to field n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv::formats {

inline constexpr size_t kPfsBlockBytes = 128;
// Item bytes stay below this offset; the word here names the block the item runs on in.
inline constexpr size_t kPfsRunOnOffset = 126;
inline constexpr size_t kPfsGroupItemsOffset = 12;
inline constexpr size_t kPfsPageItemsOffset = 6;
inline constexpr size_t kPfsItemHeaderBytes = 4;  // length word, column byte, row byte
inline constexpr uint16_t kPfsFormMark = 0xBD98;  // the record-number word of the form
inline constexpr std::string_view kPfsTypeMark = "TYPE 3";
// Block numbers are words: no block beyond this can be named.
inline constexpr uint32_t kPfsLastBlock = 0xFFFF;

namespace pfs_offset {
inline constexpr size_t kNextPage = 0, kPreviousPage = 2, kPageNumber = 4;
inline constexpr size_t kOne = 4, kRecordNumber = 6, kNextRecord = 8, kPreviousRecord = 10;
inline constexpr size_t kFormBlock = 0, kLastPage = 2, kPageCount = 4, kRecordCount = 6, kLastRecord = 8;
inline constexpr size_t kGroupEnd = 10, kFreeInGroup = 12, kNextFree = 14, kTypeMark = 16, kFormAgain = 22,
                        kLastPageAgain = 24;
}  // namespace pfs_offset

// What is wrong with a damaged file, as the reader finds it.
enum class PfsFault {
  kNone,
  kHeaderBlocks,   // the header names a block the file does not have, or none for its form
  kBlockPastEnd,   // a chain names a block past the end of the file
  kChainLoop,      // a chain comes back to a block it has visited
  kItemLength,     // an item length below the 4 bytes of its own head
  kItemPastBlock,  // an item goes on past offset 125 of a block that names no block to run on in
  kRunCount,       // a run of 0 characters
  kRunPastItem,    // a run code whose count or character lies past the end of its item
};

// "block 130 lies past the end of the file" and the like, for the message of the import.
std::string pfs_fault_text(PfsFault fault, uint32_t block);

using PfsBlock = std::span<uint8_t, kPfsBlockBytes>;
using PfsConstBlock = std::span<const uint8_t, kPfsBlockBytes>;

inline uint16_t get_word(PfsConstBlock block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}
inline void put_word(PfsBlock block, size_t offset, uint16_t value) {
  block[offset] = static_cast<uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Where the reader's bytes come from: any offset, any time. The caller owns it.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Up to buffer.size() bytes from `offset` into buffer; fewer only at the end of the source.
  virtual size_t read_at(uint64_t offset, std::span<uint8_t> buffer) = 0;
  virtual uint64_t size() = 0;
};

// Where the writer's bytes go: any offset, any time; the file grows as bytes are written past its end.
class RandomSink {
 public:
  virtual ~RandomSink() = default;
  virtual void write_at(uint64_t offset, std::span<const uint8_t> bytes) = 0;
};

// Both over a text in memory (tests, fuzzing, the benchmark's baseline).
class MemoryRandomSource final : public RandomSource {
 public:
  explicit MemoryRandomSource(std::string_view bytes) : bytes_(bytes) {}
  size_t read_at(uint64_t offset, std::span<uint8_t> buffer) override;
  uint64_t size() override { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

class MemoryRandomSink final : public RandomSink {
 public:
  void write_at(uint64_t offset, std::span<const uint8_t> bytes) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace kv::formats
