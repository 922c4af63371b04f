// Request handlers of the record functions: 1, 2, 4, 5, 6, 7, 9, 10, 24, 26, 29, 31, 32, 43, 44.
// Slots arrive range-checked; each handler writes its out-arguments and returns the status.
#include "engine/dispatcher.h"
#include "engine/field_table.h"
#include "engine/record_file.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

// Translates numbered client arguments into calls on the record layer and puts the results back
// into the client's variables. The handlers share one signature, and add_record_requests enters
// them in the table by function number. Argument 1 names the data slot, which leads to the open
// file's control block through file_or_fail or through the slot functions. Results are stored
// after the underlying call has succeeded, so a failed request leaves the client's output
// variables as they were.
constexpr size_t kNameLimit = 64;
constexpr uint16_t kLocNotOpen = 390;
constexpr uint16_t kNotOpenCode = internal_error(kNotOpenItem, kRecordFile);

int slot_of(const Request& r) { return r.integer(1); }

// The open file of the request's data slot, or null after recording "File not open".
DataFileControl* file_or_fail(EngineState& e, const Request& r) {
  DataFileControl* c = open_data_file(e, slot_of(r));
  if (c == nullptr) fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  return c;
}

int16_t set_record_buffer(EngineState& e, Request& r) {
  // The client passes a segment alone, so its record area has to begin at offset 0 of that
  // segment.
  e.record_buffer[static_cast<size_t>(slot_of(r))] = pc::FarPtr{r.segment(2), 0};
  return kDone;
}

int16_t open_data_file_request(EngineState& e, Request& r) {
  DataFileControl* c = nullptr;
  int16_t s = open_record_file(e, r.text(2, kNameLimit), c);
  if (s != kDone) return s;
  // A file the slot still holds (its close failed) would be out of every client's reach.
  DataFileControl*& slot = e.data_slot[static_cast<size_t>(slot_of(r))];
  // The open may return the control block the slot already holds; without the slot != c test, the
  // file just opened would be let go again. A block in state kEntryFree holds nothing to let go.
  if (slot != nullptr && slot != c && slot->buffer_state != kEntryFree) let_go_record_file(e, *slot);
  slot = c;
  return s;
}

int16_t close_data_file(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  return c == nullptr ? int16_t{kFailed} : close_record_file(e, *c);
}

int16_t get_record_count(EngineState& e, Request& r) {
  uint32_t count = 0;
  int16_t s = slot_record_count(e, slot_of(r), count);
  // A count above 65535 does not fit the client's 16-bit variable; set_record_number notes that
  // for the dispatcher.
  if (s == kDone) r.set_record_number(2, count);
  return s;
}

int16_t get_file_structure(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  if (c == nullptr) return kFailed;
  pc::FarPtr table{r.segment(2), 0};
  // The client's table address is kept for the slot as well as filled here. The area must have
  // room for field_count entries of kFieldEntryBytes each.
  e.field_table[static_cast<size_t>(slot_of(r))] = table;
  e.pc.memory().copy(c->field_table.address(), table.address(), size_t{c->field_count} * kFieldEntryBytes);
  // The client's record has no deletion flag, so it is one byte shorter than the record in the
  // file.
  r.set_integer(3, c->record_length - 1);
  r.set_integer(4, c->field_count);
  return kDone;
}

int16_t read_record_request(EngineState& e, Request& r) {
  int16_t deleted = 0;
  int16_t s = read_slot_record(e, slot_of(r), r.unsigned_value(2), ReadDirection::kForward, deleted);
  if (s == kDone) r.set_integer(3, deleted);
  return s;
}

// Each mode becomes a separate handler with the common signature. Writing data goes through the
// slot function; marking and recalling touch just the flag byte, so change_record never reads the
// null source passed for them.
template <ChangeMode mode>
int16_t change_request(EngineState& e, Request& r) {
  if constexpr (mode == ChangeMode::kWriteData) {
    return write_slot_record(e, slot_of(r), r.unsigned_value(2));
  } else {
    DataFileControl* c = file_or_fail(e, r);
    return c == nullptr ? int16_t{kFailed} : change_record(e, *c, r.unsigned_value(2), mode, pc::FarPtr{});
  }
}

int16_t insert_record_request(EngineState& e, Request& r) {
  return insert_slot_record(e, slot_of(r), r.unsigned_value(2));
}

int16_t create_data_file(EngineState& e, Request& r) {
  pc::FarPtr fields{r.segment(3), 0};
  // The address is stored before the file is created, so the slot keeps it even when the creation
  // fails.
  e.field_table[static_cast<size_t>(slot_of(r))] = fields;
  return create_record_file(e, r.text(2, kNameLimit), r.integer(4), fields);
}

int16_t remove_record_request(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  return c == nullptr ? int16_t{kFailed} : remove_record(e, *c, r.unsigned_value(2));
}

int16_t flush_data_file(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  return c == nullptr ? int16_t{kFailed} : flush_record_file(e, *c);
}

int16_t get_field_info(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  if (c == nullptr) return kFailed;
  int16_t field = r.integer(2);
  // Fields are numbered from 0 here: a file with 5 fields accepts 0 to 4.
  if (field < 0 || field >= c->field_count) {
    return fail(e.regs, kInvalidIndex, kLocationBadDataSlot, kBadParameter);
  }
  const pc::Memory& m = e.pc.memory();
  uint32_t row = c->field_table.address() + static_cast<uint32_t>(kFieldEntryBytes * field);
  // The name goes into the client's string in place, so a string shorter than the padded name
  // receives just its beginning.
  r.write_text_bytes(3, padded_field_name(m, c->field_table.address(), field));
  r.set_integer(4, m.read8(row + 11));
  r.set_integer(5, m.read8(row + 12));
  r.set_integer(6, m.read8(row + 13));
  return kDone;
}

int16_t get_field_count(EngineState& e, Request& r) {
  DataFileControl* c = file_or_fail(e, r);
  if (c == nullptr) return kFailed;
  r.set_integer(2, c->field_count);
  return kDone;
}

}  // namespace

void add_record_requests(RequestTable& t) {
  t[SetRecordBuffer] = set_record_buffer;
  t[OpenDataFile] = open_data_file_request;
  t[CloseDataFile] = close_data_file;
  t[GetRecordCount] = get_record_count;
  t[GetFileStructure] = get_file_structure;
  t[ReadRecord] = read_record_request;
  t[DeleteRecord] = change_request<ChangeMode::kMarkDeleted>;
  t[RecallRecord] = change_request<ChangeMode::kRecall>;
  t[InsertRecord] = insert_record_request;
  t[WriteRecord] = change_request<ChangeMode::kWriteData>;
  t[CreateDataFile] = create_data_file;
  t[RemoveRecord] = remove_record_request;
  t[FlushDataFile] = flush_data_file;
  t[GetFieldInfo] = get_field_info;
  t[GetFieldCount] = get_field_count;
}

}  // namespace kv::engine
