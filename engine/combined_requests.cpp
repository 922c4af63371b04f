// The combined requests that step or search an index and then read or write a record: 19
// ReadNextRecord, 20 ReadPreviousRecord, 21 ReadFoundRecord and 25 WriteRecordByKey.
//
// Each first checks that both slots hold open files (the data slot first), with locations of its
// own. The key of a step stays inside the engine; ReadFoundRecord and WriteRecordByKey search for the
// key in the slot's KeyBuffer. Record statuses map back as: read 0 -> the key step's status, 3 -> 10
// (the index names a record the file does not have), 4 -> 4, anything else -> 1.
#include "engine/dispatcher.h"
#include "engine/index_btree.h"
#include "engine/index_navigation.h"
#include "engine/index_slots.h"
#include "engine/record_file.h"

namespace kv::engine {
namespace {

constexpr int kDataArg = 1;
constexpr int kIndexArg = 2;
constexpr int kDeletedArg = 3;

struct Locations {
  uint16_t data_not_open = 0;
  uint16_t index_not_open = 0;
};

// Both files open; on failure the status is 1 and the registers name the missing one.
bool both_open(EngineState& e, const Request& r, Locations at) {
  if (open_data_file(e, r.integer(kDataArg)) == nullptr) {
    fail(e.regs, kFailed, at.data_not_open, internal_error(kNotOpenItem, kRecordFile));
    return false;
  }
  IndexControl* c = e.index_slot[static_cast<size_t>(r.integer(kIndexArg))];
  if (c == nullptr || !c->in_use) {
    fail(e.regs, kFailed, at.index_not_open, internal_error(kNotOpenItem, kIndexFile));
    return false;
  }
  return true;
}

int16_t read_after_key(EngineState& e, Request& r, uint32_t record, ReadDirection direction, int16_t key_status) {
  int16_t deleted = 0;
  int16_t status = read_slot_record(e, r.integer(kDataArg), record, direction, deleted);
  if (status == kDone) {
    r.set_integer(kDeletedArg, deleted);
    return key_status;
  }
  if (status == kRecordOutOfRange) return kOutOfSync;
  return status == kWriteFailed ? int16_t{kWriteFailed} : int16_t{kFailed};
}

using Movement = int16_t (*)(EngineState&, IndexControl&, uint8_t*, uint32_t&);

int16_t read_stepping(EngineState& e, Request& r, Locations at, Movement move, ReadDirection direction) {
  if (!both_open(e, r, at)) return kFailed;
  KeySlot slot(e, r.integer(kIndexArg), false);
  uint32_t record = 0;
  int16_t status = move(e, *slot.index(), slot.key(), record);
  if (status != kDone) return status;
  return read_after_key(e, r, record, direction, kDone);
}

int16_t read_next_record(EngineState& e, Request& r) {
  return read_stepping(e, r, {2101, 2102}, next_key, ReadDirection::kForward);
}

int16_t read_previous_record(EngineState& e, Request& r) {
  return read_stepping(e, r, {2301, 2302}, previous_key, ReadDirection::kBackward);
}

int16_t read_found_record(EngineState& e, Request& r) {
  if (!both_open(e, r, {2201, 2202})) return kFailed;
  KeySlot slot(e, r.integer(kIndexArg));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  uint32_t record = 0;
  int16_t status = find_key(e, *slot.index(), slot.key(), record);
  if (status == kNoData || status == kPastEnd) return kNoData;
  if (status != kDone && status != kNotExact) return kFailed;
  return read_after_key(e, r, record, ReadDirection::kForward, status);
}

int16_t write_status(int16_t status) {
  if (status == kDone || status == kWriteFailed) return status;
  return kFailed;
}

// Exact match: the record is overwritten; otherwise it is appended and its key added.
int16_t write_record_by_key(EngineState& e, Request& r) {
  if (!both_open(e, r, {2401, 2402})) return kFailed;
  KeySlot slot(e, r.integer(kIndexArg));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  const Registers before = e.regs;
  const int data = r.integer(kDataArg);
  uint32_t record = 0;
  int16_t status = find_key(e, *slot.index(), slot.key(), record);
  uint32_t count = 0;
  if (status == kDone) {
    if (int16_t s = slot_record_count(e, data, count); s != kDone) return write_status(s);
    if (record > count) return fail(e.regs, kOutOfSync, 2403, limit_error(7, kIndexFile));
    status = write_status(write_slot_record(e, data, record));
  } else if (status == kNoData || status == kNotExact || status == kPastEnd) {
    if (int16_t s = slot_record_count(e, data, count); s != kDone) return write_status(s);
    status = write_status(insert_slot_record(e, data, count + 1));
    if (status == kDone) status = write_status(add_key(e, *slot.index(), slot.key(), count + 1));
  } else {
    return kFailed;
  }
  // The search's "not exact" or "past end" was part of the plan, not an error of the request.
  if (status == kDone) {
    e.regs.error_location = before.error_location;
    e.regs.error_code = before.error_code;
  }
  return status;
}

}  // namespace

void add_combined_requests(RequestTable& t) {
  t[ReadNextRecord] = read_next_record;
  t[ReadPreviousRecord] = read_previous_record;
  t[ReadFoundRecord] = read_found_record;
  t[WriteRecordByKey] = write_record_by_key;
}

}  // namespace kv::engine
