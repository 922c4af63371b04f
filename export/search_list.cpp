// The search list: reading and checking the file, and handing out its entries; see search_list.h.
#include "export/search_list.h"

#include <array>
#include <span>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"

namespace kv::exporter {
namespace {

// Loads the search list file into memory, checks it and hands out its record numbers in walking
// order. Load reads the whole file through ReadSearchListFile and sets the position to the first
// or last entry according to the direction; NextListEntry then moves through the copy until
// Exhausted holds. Read errors end here as a plain false, so callers need not tell a missing file
// from a damaged one.
constexpr size_t kEntryBytes = 2;
constexpr size_t kMaxListBytes = kEntryBytes * (65535 + 1);  // the count word and 65535 entries

uint16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The whole file through DOS, at most `limit` bytes; a run-time error when it cannot be read.
std::vector<uint8_t> ReadWholeFile(pc::Machine& pc, const std::string& name, size_t limit) {
  const std::string where = "LoadSearchList";
  const uint16_t handle = common::file_io::open(pc, name, common::file_io::kReadOnly, where);
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 4096> chunk{};
  try {
    for (;;) {
      const size_t got = common::file_io::read(pc, handle, std::span<uint8_t>(chunk), where);
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
      // A chunk shorter than asked for marks the end of the file; the limit test keeps an
      // oversized file from being read to its end.
      if (got < chunk.size() || bytes.size() > limit) break;
    }
  } catch (const common::RuntimeError&) {
    // Without this close the DOS handle would stay open when the error is passed on.
    common::file_io::close(pc, handle, where);
    throw;
  }
  common::file_io::close(pc, handle, where);
  return bytes;
}

}  // namespace

std::string SearchListName(const common::SharedBlock& shared) {
  return shared.data_drive + shared.data_path + shared.database_name + ".SLT";
}

bool ReadSearchListFile(pc::Machine& pc, const common::SharedBlock& shared, std::vector<uint16_t>& entries) {
  entries.clear();
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(pc, SearchListName(shared), kMaxListBytes);
  } catch (const common::RuntimeError&) {
    return false;  // missing or unreadable: whatever the reason, the list cannot be used
  }
  if (bytes.size() < kEntryBytes) return false;
  const size_t count = Word(bytes, 0);
  // The count word takes one more slot than the entries: 3 entries need 2 * (3 + 1) = 8 bytes.
  // Bytes beyond that are ignored.
  if (bytes.size() < kEntryBytes * (count + 1)) return false;
  entries.reserve(count);
  for (size_t i = 1; i <= count; ++i) {
    const uint16_t record = Word(bytes, kEntryBytes * i);
    if (record == 0 || record > shared.record_count) {
      // One bad entry rejects the whole list, including the entries already taken.
      entries.clear();
      return false;
    }
    entries.push_back(record);
  }
  return true;
}

bool SearchList::Load(pc::Machine& pc, const common::SharedBlock& shared, int16_t WalkDirection) {
  direction_ = WalkDirection < 0 ? -1 : 1;
  // After a failed load the entries are empty, and Exhausted then holds whatever the old position
  // was.
  if (!ReadSearchListFile(pc, shared, entries_)) return false;
  // With 5 entries a forward walk starts at position 2 and a reverse walk at 6, which
  // NextListEntry turns into indexes 0 and 4.
  ListPosition = direction_ > 0 ? 2 : static_cast<double>(entries_.size()) + 1;
  return true;
}

uint16_t SearchList::First() const {
  if (entries_.empty()) return 0;
  return direction_ > 0 ? entries_.front() : entries_.back();
}

uint16_t SearchList::Last() const {
  if (entries_.empty()) return 0;
  return direction_ > 0 ? entries_.back() : entries_.front();
}

uint16_t SearchList::NextListEntry() {
  // 0 can stand for "no entry" because loading refuses a record number of 0.
  if (Exhausted()) return 0;
  const auto at = static_cast<size_t>(ListPosition) - 2;
  ListPosition += direction_;
  return entries_[at];
}

}  // namespace kv::exporter
