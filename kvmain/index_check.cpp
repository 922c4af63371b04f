// The index walk against the database; see index_check.h.
#include "kvmain/index_check.h"

#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "kvmain/record_changes.h"

namespace kv::kvmain {
namespace {

// Walks an index from its first key to its end and matches each entry with the record it names.
// The key is taken from the key buffer after each step and compared with the one computed from the
// record just read. The first mismatch ends the walk, so the totals are compared only after a full
// pass.
constexpr int16_t kDone = 0;
constexpr int16_t kNoData = 7;
constexpr int16_t kPastEnd = 9;

}  // namespace

Outcome check_index(pc::Machine& pc, const common::SharedBlock& shared, CurrentDatabase& database,
                    const OpenIndexEntry& entry, int16_t slot, uint16_t key_segment) {
  const std::string file = entry.name + ".NDX";
  const uint16_t count = shared.record_count;
  const uint16_t current = shared.record_number;
  const auto out_of_step = [&](const std::string& why) {
    return Outcome::failed(file + " is out of step with " + shared.database_name + ": " + why);
  };
  std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
  uint32_t entries = 0;
  const auto key_length = static_cast<size_t>(entry.compiled.key_length);
  int16_t status = 0;
  client::IndexTop(pc, status, slot);
  RecordView view;
  for (;;) {
    uint16_t record = 0;
    client::NextKey(pc, status, slot, record);
    if (status == kPastEnd || status == kNoData) break;
    if (status != kDone) return Outcome::failed("Cannot read " + file + ": " + engine_reason(pc, shared));
    // This test must come before the lookup in seen, which has count + 1 flags so that a record
    // number indexes it directly; with 3 records, 0 and 4 stop here.
    if (record < 1 || record > count) return out_of_step("it names record " + std::to_string(record));
    if (seen[record]) return out_of_step("record " + std::to_string(record) + " has two keys");
    seen[record] = true;
    ++entries;
    std::string key(key_length, '\0');
    client::copy_from_far(pc, key_segment, 0, key);
    Outcome read = database.read(record, view);
    if (!read.ok()) return read;
    if (record_key(pc, shared, entry, view) != key) {
      return out_of_step("the key of record " + std::to_string(record) + " is not the record's");
    }
  }
  // The numbers are in range and distinct by now, so equal totals mean no record is missing:
  // entries for 1, 2 and 4 out of 4 records give 3 against 4.
  if (entries != count) {
    return out_of_step(std::to_string(entries) + " keys for " + std::to_string(count) + " records");
  }
  // The walk read through the same database object, so the record that was current on entry is
  // read again.
  if (current >= 1 && current <= count) database.read(current, view);
  return {};
}

}  // namespace kv::kvmain
