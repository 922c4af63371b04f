// Reading PFS files: the header, the groups (form and records) with their items, and the passes
// of the import over them.
//
// Guarantees (every one holds for any bytes at all):
//   1. Nothing outside the file is read: a block is read only when it lies wholly inside it.
//   2. Every walk ends. A chain of pages or run-on blocks that comes back to a block of its own
//      group, and a chain of records that comes back to a record, is the fault kChainLoop; a chain
//      that names a block past the end is kBlockPastEnd. Each is reported with the block where it
//      was found, never skipped.
//   3. A group is handed out only when all of it was read without a fault; what was handed out
//      before a fault stays valid.
//   4. A page whose items fill its block exactly up to offset 126 and whose run-on word is 0 ends
//      there (the length word of 0 that would end it has no room in the block).
//
// Passes of the import (see import/pfs_import.h):
//   examine_pfs     widths: from the last record through the previous-record words, every item n
//                   makes the field count at least n and field n at least as wide as its text
//                   without trailing blanks (at most 254); then names: form item n whose text ends
//                   with ":" names field n (colon and trailing blanks off, its last 10 characters,
//                   leading blanks off). The record that has no previous record is the first.
//   PfsRecordWalk   data: from the first record through the next-record words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/pfs_layout.h"

namespace kv::formats {

inline constexpr int kPfsMaxWidth = 254;
inline constexpr size_t kPfsNameLength = 10;

struct PfsHeader {
  uint16_t form_block = 0;
  uint16_t record_count = 0;
  uint16_t last_record = 0;  // 0: no records
};

struct PfsGroup {
  uint16_t first_block = 0;
  uint16_t record_number = 0;
  uint16_t next_record = 0;
  uint16_t previous_record = 0;
  std::vector<std::string> texts;  // the decoded text of item n at index n - 1
};

class PfsReader {
 public:
  explicit PfsReader(RandomSource& source);
  ~PfsReader();

  uint32_t block_count() const { return blocks_; }
  PfsFault read_header(PfsHeader& header);
  // The group whose first block is `first_block`.
  PfsFault read_group(uint32_t first_block, PfsGroup& group);
  // Where the last fault was found.
  uint32_t fault_block() const { return fault_block_; }

  // The bytes of block b, or nullptr when it is not wholly inside the file (valid until the next call).
  const uint8_t* block(uint32_t b);

  PfsFault fail(PfsFault fault, uint32_t block) {
    fault_block_ = block;
    return fault;
  }

 private:
  struct Cache;
  RandomSource& source_;
  uint32_t blocks_ = 0;
  uint32_t fault_block_ = 0;
  std::unique_ptr<Cache> cache_;
  std::vector<uint32_t> visited_;  // the generation of the group that last entered each block
  uint32_t generation_ = 0;
};

struct PfsExamination {
  PfsFault fault = PfsFault::kNone;
  uint32_t fault_block = 0;
  PfsHeader header;
  int field_count = 0;
  std::vector<int> widths;         // of field n at n - 1 (field_count entries)
  std::vector<std::string> names;  // of field n at n - 1; empty where the form has no label
  uint16_t first_record = 0;       // 0: no records
  uint32_t records = 0;            // records visited
};

// The widths pass and the names pass. `progress` is told the record number of each record visited.
PfsExamination examine_pfs(PfsReader& reader, const std::function<void(uint16_t)>& progress);

// The field name a form label gives, or empty when the text is no label (does not end with ":").
std::string pfs_label_name(std::string_view text);

// The data pass: the records from the first one on.
class PfsRecordWalk {
 public:
  PfsRecordWalk(PfsReader& reader, uint16_t first_record);
  // The next record into `group`; false at the end of the chain or at a fault.
  bool next(PfsGroup& group);
  PfsFault fault() const { return fault_; }
  uint32_t fault_block() const { return fault_block_; }

 private:
  PfsReader& reader_;
  uint32_t next_ = 0;
  std::vector<bool> seen_;
  PfsFault fault_ = PfsFault::kNone;
  uint32_t fault_block_ = 0;
};

}  // namespace kv::formats
