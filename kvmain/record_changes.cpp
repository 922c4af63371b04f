// Record changes with their index keys; see record_changes.h.
#include "kvmain/record_changes.h"

#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_file_io.h"
#include "common/basic_numbers.h"
#include "common/dos_routines.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "kvmain/record_evaluation.h"

namespace kv::kvmain {
namespace {

// Carries out record changes as a series of engine calls: keys are worked out from the record's
// values, room on the disk is checked, the record goes to the data file, then index after index
// gets its key, and a flush ends the change. Record bytes and keys reach the engine through far
// buffers, filled just before the call that uses them. When an index refuses a key, the steps
// already taken are reversed. The index set and the caller's before and after values must describe
// the same open database, as keys are matched to indexes by position.
constexpr uint32_t kIndexGrowth = 1024;  // a page split, and a new root above it

// Indexes count from 1 here and engine slots from 0, so index 1 is slot 0.
int16_t slot_of(int k) { return static_cast<int16_t>(k - 1); }

// Lays the fields end to end, each padded with blanks or cut to its exact length, since a value of
// the wrong size would shift every field after it. Lengths of 10 and 5 with values "AB" and
// "1234567" give "AB" with 8 blanks, then "12345". A value missing from the view becomes all
// blanks.
std::string record_bytes(const common::SharedBlock& shared, const RecordView& view) {
  std::string bytes;
  for (int i = 1; i <= shared.field_count; ++i) {
    const auto at = static_cast<size_t>(i);
    std::string value = at <= view.values.size() ? view.values[at - 1] : std::string();
    value.resize(static_cast<size_t>(shared.field_length[at]), ' ');
    bytes += value;
  }
  return bytes;
}

// One index's key call with `key` in the key buffer; true when the engine took it.
bool key_call(pc::Machine& pc, const common::SharedBlock& shared, int k, const std::string& key, uint16_t record,
              bool add) {
  // Every index uses this same buffer, so the key has to be copied again before each call, even
  // when it is the key of the call before.
  client::copy_to_far(pc, shared.key_buffer_segment[0], 0, key);
  int16_t status = 0;
  if (add) {
    client::AddKey(pc, status, slot_of(k), record);
  } else {
    client::DeleteKey(pc, status, slot_of(k), record);
  }
  return status == 0;
}

bool put_record(pc::Machine& pc, const common::SharedBlock& shared, uint16_t record, const std::string& bytes) {
  client::copy_to_far(pc, shared.record_buffer_segment[kDataSlot], 0, bytes);
  int16_t status = 0;
  client::WriteRecord(pc, status, kDataSlot, record);
  return status == 0;
}

Outcome flush_all(pc::Machine& pc, const common::SharedBlock& shared, const IndexSet& indexes) {
  int16_t status = 0;
  client::FlushDataFile(pc, status, kDataSlot);
  // The first failing flush ends the loop, so the status reported below belongs to that call and
  // is not overwritten by a later one.
  for (int k = 1; k <= indexes.count() && status == 0; ++k) client::FlushIndex(pc, status, slot_of(k));
  if (status != 0) return Outcome::failed("Cannot write the changes to disk: " + engine_reason(pc, shared));
  return {};
}

struct KeyPair {
  std::string before;
  std::string after;
};

// Element k - 1 holds the old and new key of index k; both come from the views passed in, not from
// the data file.
std::vector<KeyPair> key_pairs(pc::Machine& pc, const common::SharedBlock& shared, const IndexSet& indexes,
                               const RecordView& before, const RecordView& after) {
  std::vector<KeyPair> pairs;
  for (int k = 1; k <= indexes.count(); ++k) {
    pairs.push_back(
        {record_key(pc, shared, indexes.entry(k), before), record_key(pc, shared, indexes.entry(k), after)});
  }
  return pairs;
}

}  // namespace

// Tests first whether the directory takes a new file, then the free space. The first test runs
// even when bytes is 0, as for an edit that changes no key.
Outcome room_for(pc::Machine& pc, const common::SharedBlock& shared, uint32_t bytes, const std::string& what) {
  // A write-protected disk takes the engine's writes into its buffers and refuses them only at the
  // flush: a file made and deleted first finds it out.
  const std::string probe = data_file_name(shared, "KV", ".TST");
  const common::file_io::Attempt made = common::file_io::try_create(pc, probe);
  if (made.error != 0) return Outcome::failed(what + ": " + runtime_reason(made.error));
  common::file_io::try_close(pc, made.handle);
  common::file_io::try_remove(pc, probe);
  // '@' comes just before 'A', so the subtraction turns C into drive number 3. An empty data_drive
  // gives 0; the letter then falls outside A to Z and the space counts as enough.
  const char letter = shared.data_drive.empty() ? '@' : common::upper_char(shared.data_drive[0]);
  const std::string free_text = common::trim(common::disk_free_text(pc, static_cast<uint8_t>(letter - '@')));
  if (letter < 'A' || letter > 'Z' || free_text.empty()) return {};
  const double free = common::val(free_text);
  if (free >= bytes) return {};
  return Outcome::failed(what + ": " + std::string(1, letter) + ": has " + free_text + " bytes free, " +
                         std::to_string(bytes) + " are needed");
}

std::string record_key(pc::Machine& pc, const common::SharedBlock& shared, const OpenIndexEntry& entry,
                       const RecordView& view) {
  // Works on the given view alone, so it can give the key of a record not yet written, or the old
  // key of one being changed.
  const expr::EvalServices services = expr::DosEvalServices(pc);
  const expr::EvalOutputs result = evaluate_record(shared, services, entry.compiled.code, view, false);
  return key_bytes(entry.compiled.key_type, entry.compiled.key_length, result);
}

Outcome write_record(pc::Machine& pc, common::SharedBlock& shared, const IndexSet& indexes, uint16_t record,
                     const RecordView& before, const RecordView& after) {
  // All keys are ready before the first write, so the undo below has both the old and the new ones
  // at hand.
  const std::vector<KeyPair> keys = key_pairs(pc, shared, indexes, before, after);
  uint32_t growth = 0;
  // Only changed keys can make an index grow: two changed keys out of three ask for 2048 bytes.
  // The record itself is overwritten in place and needs none.
  for (const KeyPair& key : keys) growth += key.before == key.after ? 0 : kIndexGrowth;
  Outcome room = room_for(pc, shared, growth, "Cannot write record " + std::to_string(record));
  if (!room.ok()) return room;
  // No index has been touched yet, so a refusal here leaves no keys to put back.
  if (!put_record(pc, shared, record, record_bytes(shared, after))) {
    return Outcome::failed("Cannot write record " + std::to_string(record) + ": " + engine_reason(pc, shared));
  }
  for (int k = 1; k <= indexes.count(); ++k) {
    const KeyPair& key = keys[static_cast<size_t>(k - 1)];
    if (key.before == key.after) continue;
    // An old key that is missing (an index out of step) is no reason to refuse the new one.
    key_call(pc, shared, k, key.before, record, false);
    if (key_call(pc, shared, k, key.after, record, true)) continue;
    // The message is built before the undo, whose own engine calls could change the reason
    // reported.
    const Outcome failed =
        Outcome::failed("Cannot change index " + indexes.entry(k).name + ": " + engine_reason(pc, shared) +
                        "; record " + std::to_string(record) + " is unchanged");
    // Index k has lost its old key but not gained the new one, so it only needs the old one back.
    // The indexes before it hold new keys and need both steps; those after it were not reached.
    // With a failure at index 3, indexes 1 and 2 are swapped back and index 4 is left alone.
    key_call(pc, shared, k, key.before, record, true);
    for (int j = 1; j < k; ++j) {
      const KeyPair& done = keys[static_cast<size_t>(j - 1)];
      if (done.before == done.after) continue;
      key_call(pc, shared, j, done.after, record, false);
      key_call(pc, shared, j, done.before, record, true);
    }
    put_record(pc, shared, record, record_bytes(shared, before));
    return failed;
  }
  return flush_all(pc, shared, indexes);
}

Outcome append_record(pc::Machine& pc, common::SharedBlock& shared, const IndexSet& indexes, const RecordView& values,
                      uint16_t& record) {
  // Record numbers have 16 bits: one more than 65,535 would wrap to 0 in the cast below.
  if (shared.record_count >= 65535) return Outcome::failed(shared.database_name + " holds 65,535 records, the most");
  const auto next = static_cast<uint16_t>(shared.record_count + 1);
  // A new record adds a key to each open index, so each counts in full. A record_length of 99 with
  // two indexes asks for 100 + 2048 = 2148 bytes.
  const auto growth =
      static_cast<uint32_t>(shared.record_length + 1) + kIndexGrowth * static_cast<uint32_t>(indexes.count());
  Outcome room = room_for(pc, shared, growth, "Cannot add a record");
  if (!room.ok()) return room;
  client::copy_to_far(pc, shared.record_buffer_segment[kDataSlot], 0, record_bytes(shared, values));
  int16_t status = 0;
  client::InsertRecord(pc, status, kDataSlot, next);
  if (status != 0) return Outcome::failed("Cannot add a record: " + engine_reason(pc, shared));
  for (int k = 1; k <= indexes.count(); ++k) {
    const std::string key = record_key(pc, shared, indexes.entry(k), values);
    if (key_call(pc, shared, k, key, next, true)) continue;
    const Outcome failed =
        Outcome::failed("Cannot add to index " + indexes.entry(k).name + ": " + engine_reason(pc, shared));
    // Takes the new key out of the indexes that accepted it, working each key out again from the
    // same values; the record itself goes last.
    for (int j = 1; j < k; ++j) key_call(pc, shared, j, record_key(pc, shared, indexes.entry(j), values), next, false);
    client::RemoveRecord(pc, status, kDataSlot, next);
    return failed;
  }
  // The count rises only once every index has its key, so a refused record leaves it as it was.
  // The main menu's append relies on this, taking a higher count as the sign that a record was
  // added.
  shared.record_count = next;
  shared.record_number = next;
  record = next;
  return flush_all(pc, shared, indexes);
}

Outcome mark_record(pc::Machine& pc, common::SharedBlock& shared, uint16_t record, bool deleted) {
  int16_t status = 0;
  if (deleted) {
    client::DeleteRecord(pc, status, kDataSlot, record);
  } else {
    client::RecallRecord(pc, status, kDataSlot, record);
  }
  // Runs only when the mark was set or cleared, so a failed status is kept for the message. No
  // index is flushed, since no key changes.
  if (status == 0) client::FlushDataFile(pc, status, kDataSlot);
  if (status != 0) {
    return Outcome::failed(std::string(deleted ? "Cannot delete" : "Cannot recall") + " record " +
                           std::to_string(record) + ": " + engine_reason(pc, shared));
  }
  return {};
}

}  // namespace kv::kvmain
