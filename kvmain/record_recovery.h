// Records that a record file holds beyond the count in its header, and taking them in.
//
// A process that ends without closing its database (killed, or the power gone) can leave whole
// records after the ones the header counts: the engine writes the count behind the records. Such a
// file is recognised by what follows the counted records: not the 1Ah end mark, and at least one
// whole record more before the end of the file. (A file whose counted records end in the mark is
// whole; bytes after the mark are what a removal leaves behind and are no records.)
//
// Taking them in writes the header count of the whole records, the end mark right after them and
// cuts the file there (a fragment of a record that was being written goes). The header fields read:
//   offset 4, 4 bytes: record count; offset 8, 2 bytes: header length; offset 10, 2 bytes: record
//   length including the flag byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

struct UncountedRecords {
  uint32_t counted = 0;  // the header's count
  uint32_t whole = 0;    // whole records in the file after the header
};

// The counts of `file` (a DOS name) when it holds uncounted whole records; none when it does not,
// or cannot be read.
std::optional<UncountedRecords> uncounted_records(pc::Machine& pc, const std::string& file);

// Makes `file` a whole record file of `whole` records; the DOS error of a failure, or 0.
uint8_t take_in_records(pc::Machine& pc, const std::string& file, uint32_t whole);

}  // namespace kv::kvmain
