// Request handlers of the index functions: 8, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23, 27, 28, 30,
// 33, 36. Slots arrive range-checked and ExactCompare loaded; each handler writes its out-arguments
// and returns the status. Keys travel through the slot's KeyBuffer (key length bytes at segment:0).
#include <array>

#include "engine/dispatcher.h"
#include "engine/index_btree.h"
#include "engine/index_file.h"
#include "engine/index_navigation.h"
#include "engine/index_slots.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr size_t kNameLimit = 64;
// Not the same as header::kExpressionLimit, which is 450 and belongs to the header page.
constexpr size_t kExpressionLimit = 255;

// Holds for the handlers that call it. set_exact_compare takes its slot from argument 0, and
// create_index_request has no slot.
int slot_of(const Request& r) { return r.integer(1); }

// Only a segment is passed and the offset is always 0. The slot need not have an open index, and
// opening or closing one here leaves the KeyBuffer set.
int16_t set_key_buffer(EngineState& e, Request& r) {
  e.key_buffer[static_cast<size_t>(slot_of(r))] = pc::FarPtr{r.segment(2), 0};
  return kDone;
}

int16_t open_index_request(EngineState& e, Request& r) {
  IndexControl* c = nullptr;
  int16_t status = open_index(e, r.text(2, kNameLimit), c);
  // Cleared whatever the status. On a failed open the slot's control block and exact flag stay as
  // they were.
  e.collected_keys[static_cast<size_t>(slot_of(r))].clear();
  if (status == kDone) {
    e.index_slot[static_cast<size_t>(slot_of(r))] = c;
    // A newly opened index starts with ExactCompare off, so a client has to set it after the open.
    e.exact_flag[static_cast<size_t>(slot_of(r))] = 0;
  }
  return status;
}

int16_t close_index_request(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  // index_or_fail has already recorded the error registers, so only the status is left to return.
  if (c == nullptr) return kFailed;
  // The control block is free after a close, whatever its status, so the slot must not keep it.
  e.index_slot[static_cast<size_t>(slot_of(r))] = nullptr;
  e.collected_keys[static_cast<size_t>(slot_of(r))].clear();
  return close_index(e, *c);
}

int16_t index_top_request(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  return c == nullptr ? int16_t{kFailed} : index_top(*c);
}

int16_t index_bottom_request(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  return c == nullptr ? int16_t{kFailed} : index_bottom(*c);
}

int16_t get_index_info(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  if (c == nullptr) return kFailed;
  IndexInfo info;
  int16_t status = index_info(e, *c, pc::FarPtr{r.segment(2), 0}, info);
  // On failure arguments 3 and 4 are left untouched.
  if (status == kDone) {
    // The cast keeps a letter above 127 from turning into a negative integer.
    r.set_integer(3, static_cast<uint8_t>(info.type_letter));
    r.set_integer(4, info.key_length);
  }
  return status;
}

using Movement = int16_t (*)(EngineState&, IndexControl&, uint8_t*, uint32_t&);

// NextKey, PreviousKey, GetCurrentKey: the key goes to the KeyBuffer, the record number out.
int16_t move_request(EngineState& e, Request& r, Movement move) {
  KeySlot slot(e, slot_of(r));
  // The constructor has checked both the open index and the KeyBuffer and recorded the error.
  if (!slot.ready()) return kFailed;
  uint32_t record = 0;
  int16_t status = move(e, *slot.index(), slot.key(), record);
  // Any other status leaves the client's KeyBuffer and record argument alone. This matters because
  // a movement can fail after it has copied a key into the work area, as when guard_walk rejects a
  // step.
  if (status == kDone) {
    slot.store_key();
    r.set_record_number(2, record);
  }
  return status;
}

int16_t next_key_request(EngineState& e, Request& r) { return move_request(e, r, next_key); }
int16_t previous_key_request(EngineState& e, Request& r) { return move_request(e, r, previous_key); }
int16_t current_key_request(EngineState& e, Request& r) { return move_request(e, r, current_key); }

// The key found is not stored back. After status 8 the KeyBuffer still holds the search key, and
// GetCurrentKey fetches the greater one.
int16_t find_key_request(EngineState& e, Request& r) {
  KeySlot slot(e, slot_of(r));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  uint32_t record = 0;
  int16_t status = find_key(e, *slot.index(), slot.key(), record);
  // Status 8 delivers a record number too, that of the next greater key.
  if (status == kDone || status == kNotExact) r.set_record_number(2, record);
  return status;
}

// Any nonzero value is stored as 1. No open index is required, but a later successful OpenIndex on
// the slot resets the flag to 0.
int16_t set_exact_compare(EngineState& e, Request& r) {
  e.exact_flag[static_cast<size_t>(r.integer(0))] = r.integer(1) != 0 ? 1 : 0;
  return kDone;
}

int16_t add_key_request(EngineState& e, Request& r) {
  KeySlot slot(e, slot_of(r));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  return add_key(e, *slot.index(), slot.key(), r.unsigned_value(2));
}

// Passes the record number along with the key, because several entries can share one key.
int16_t delete_key_request(EngineState& e, Request& r) {
  KeySlot slot(e, slot_of(r));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  return delete_key(e, *slot.index(), slot.key(), r.unsigned_value(2));
}

int16_t create_index_request(EngineState& e, Request& r) {
  // Arguments 3 and 4 are cut to their low byte, so 300 would arrive as 44. The new index is not
  // entered in any slot; that takes an OpenIndex.
  return create_index(e, r.text(1, kNameLimit), r.text(2, kExpressionLimit), static_cast<uint8_t>(r.integer(3)),
                      static_cast<uint8_t>(r.integer(4)));
}

int16_t flush_index_request(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  return c == nullptr ? int16_t{kFailed} : flush_index(e, *c);
}

// The search for the key failing (empty index, past the end, an error) ends the request with 1 and
// the search's own error registers.
int16_t find_key_entry_request(EngineState& e, Request& r) {
  KeySlot slot(e, slot_of(r));
  if (!slot.ready()) return kFailed;
  slot.load_key();
  EntryLookup lookup = find_key_entry(e, *slot.index(), slot.key(), r.unsigned_value(2));
  // The same status can end differently: 9 from the search for the key becomes 1, while 9 from
  // stepping past the last equal key is returned as 9.
  return lookup.key_missing ? int16_t{kFailed} : lookup.status;
}

}  // namespace

// Assigns only the entries named here and leaves the rest of the table as it was.
void add_index_requests(RequestTable& t) {
  t[SetKeyBuffer] = set_key_buffer;
  t[OpenIndex] = open_index_request;
  t[CloseIndex] = close_index_request;
  t[IndexTop] = index_top_request;
  t[IndexBottom] = index_bottom_request;
  t[GetIndexInfo] = get_index_info;
  t[NextKey] = next_key_request;
  t[PreviousKey] = previous_key_request;
  t[FindKey] = find_key_request;
  t[GetCurrentKey] = current_key_request;
  t[SetExactCompare] = set_exact_compare;
  t[AddKey] = add_key_request;
  t[DeleteKey] = delete_key_request;
  t[CreateIndex] = create_index_request;
  t[FlushIndex] = flush_index_request;
  t[FindKeyEntry] = find_key_entry_request;
}

}  // namespace kv::engine
