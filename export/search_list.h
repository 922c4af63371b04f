// The search list that the main menu leaves behind after a search: an ordered list of record
// numbers that the export can walk instead of the file or an index.
//
// The file is data drive + data path + database name + ".SLT", fixed records of 2 bytes:
//
// | offset      | size | meaning                                                        |
// |-------------|------|----------------------------------------------------------------|
// | 0           | 2    | N, the number of entries, unsigned 16-bit little-endian         |
// | 2 + 2(i-1)  | 2    | entry i (1..N): a record number of the database, unsigned LE    |
//
// Guarantees:
//   1. `LoadSearchList` reads the file once, whole, and only reads it: the list is never written and
//      no file is created when it is missing.
//   2. A list is accepted only when the file holds all N entries and every entry names a record of
//      the database (1..record count); anything else (missing, unreadable, short, an entry 0 or
//      beyond the file) is a bad list and nothing of it is kept.
//   3. `NextListEntry` hands out the entries in walking order from the loaded copy; the walk ends at
//      the last entry in walking order (by position, so a record number that occurs twice does not
//      end the walk early).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::exporter {

// The DOS name of the current database's search list.
std::string SearchListName(const common::SharedBlock& shared);

// Reads and checks the list; false for a bad or missing list (guarantee 2).
bool ReadSearchListFile(pc::Machine& pc, const common::SharedBlock& shared, std::vector<uint16_t>& entries);

class SearchList {
 public:
  // Loads the list and starts it at its first entry in `WalkDirection` (+1 forward, -1 reverse);
  // false for a bad list.
  bool Load(pc::Machine& pc, const common::SharedBlock& shared, int16_t WalkDirection);

  // Number of entries.
  uint16_t Size() const { return static_cast<uint16_t>(entries_.size()); }
  // The first and the last entry in walking order (0 for an empty list).
  uint16_t First() const;
  uint16_t Last() const;

  // The entry at `ListPosition`; the position moves on by the direction.
  uint16_t NextListEntry();
  // True once the entry handed out last was the last one in walking order.
  bool Exhausted() const { return ListPosition < 2 || ListPosition > static_cast<double>(entries_.size()) + 1; }

  // The file record read next: 2 is the first entry, N + 1 the last.
  double ListPosition = 0;

 private:
  std::vector<uint16_t> entries_;
  int16_t direction_ = 1;
};

}  // namespace kv::exporter
