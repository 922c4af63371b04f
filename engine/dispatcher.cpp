// The request table and the dispatcher steps listed in dispatcher.h.
#include "engine/dispatcher.h"

namespace kv::engine {
namespace {

// The values are argument positions for data, index and memo slot. Position 0 holds the status in
// functions that have one, so slots normally start at 1.
constexpr SlotArguments kNone{};
constexpr SlotArguments kData{1, -1, -1};
constexpr SlotArguments kIndex{-1, 1, -1};
constexpr SlotArguments kDataIndex{1, 2, -1};
constexpr SlotArguments kMemo{-1, -1, 1};
constexpr SlotArguments kLeadingIndex{-1, 0, -1};  // SetExactCompare has no status

// Indexed by function number, so the order must follow the Function enum. An entry left out still
// compiles: those behind it move up by one, and the last becomes "no slots", which lets its
// handler run unchecked.
constexpr std::array<SlotArguments, kFunctionCount> kSlots = {
    kNone,      kData,      kData,  kNone,         kData,  kData,      kData,  kData,  kIndex, kData,       //  0- 9
    kData,      kIndex,     kIndex, kIndex,        kIndex, kIndex,     kIndex, kIndex, kIndex, kDataIndex,  // 10-19
    kDataIndex, kDataIndex, kIndex, kLeadingIndex, kData,  kDataIndex, kData,  kIndex, kIndex, kData,       // 20-29
    kNone,      kData,      kData,  kIndex,        kNone,  kNone,      kIndex, kMemo,  kMemo,  kMemo,       // 30-39
    kMemo,      kNone,      kMemo,  kData,         kData,  kIndex,     kIndex,                              // 40-46
};

// GetDosError has to be here: clearing first would wipe the earlier request's error before its
// handler runs.
bool keeps_dos_error(uint16_t f) {
  return f == RemoveEngine || f == SetRecordBuffer || f == GetErrorLocation || f == SetExactCompare ||
         f == GetDosError || f == GetErrorCode;
}

// Each function named here needs an index position in kSlots, because dispatch uses it to pick the
// flag.
bool compares_keys(uint16_t f) {
  return f == FindKey || f == ReadNextRecord || f == ReadPreviousRecord || f == ReadFoundRecord ||
         f == WriteRecordByKey || f == AddKey || f == DeleteKey || f == FindKeyEntry || f == BuildFromKeys;
}

// Functions that return a 32-bit record number or count in a 16-bit variable.
bool narrows_record_number(uint16_t f) {
  return f == GetRecordCount || f == NextKey || f == PreviousKey || f == FindKey || f == GetCurrentKey;
}

bool slot_in_range(const Request& request, int8_t at, int limit) {
  // A function without this kind of slot passes.
  if (at < 0) return true;
  int16_t slot = request.integer(at);
  return slot >= 0 && slot < limit;
}

// Checks the slot arguments in argument order; on a bad one records the error and returns false.
bool slots_valid(EngineState& e, Request& request) {
  const SlotArguments& a = kSlots[request.function()];
  uint16_t location = 0;
  // Only the first bad slot is reported: ReadNextRecord with data slot 3 and index slot 9 gives
  // the data location, as data slots run from 0 to 2.
  if (!slot_in_range(request, a.data, kDataSlots)) {
    location = kLocationBadDataSlot;
  } else if (!slot_in_range(request, a.index, kIndexSlots)) {
    location = kLocationBadIndexSlot;
  } else if (!slot_in_range(request, a.memo, kMemoSlots)) {
    location = kLocationBadMemoSlot;
  } else {
    return true;
  }
  // SetExactCompare has its slot in argument 0, where a status would overwrite the client's
  // variable. For it the request just ends, without a call to fail.
  if (has_status(request.function())) {
    request.set_integer(0, fail(e.regs, kFailed, location, kBadParameter));
  }
  return false;
}

RequestTable build_table() {
  // Starts with null handlers; dispatch returns early for an entry that no module fills.
  RequestTable table{};
  add_engine_requests(table);
  add_record_requests(table);
  add_memo_requests(table);
  add_index_requests(table);
  add_combined_requests(table);
  add_bulk_index_requests(table);
  return table;
}

}  // namespace

const std::array<SlotArguments, kFunctionCount>& slot_arguments() { return kSlots; }

bool has_status(uint16_t f) {
  return f < kFunctionCount && f != RemoveEngine && f != GetErrorLocation && f != SetExactCompare && f != GetDosError &&
         f != GetErrorCode;
}

const RequestTable& request_table() {
  // Built on the first call and shared by later ones.
  static const RequestTable table = build_table();
  return table;
}

void dispatch(EngineState& e, Request& request) {
  const uint16_t f = request.function();
  // Must come first, since f indexes both kSlots and the request table.
  if (f >= kFunctionCount) return;
  // Cleared before the slot check, so a request refused for a bad slot also leaves DosError at 0.
  if (!keeps_dos_error(f)) e.regs.dos_error = 0;
  if (!slots_valid(e, request)) return;
  // Relies on slots_valid having passed, because the client's slot number is used as an index
  // here.
  if (compares_keys(f)) e.regs.exact_compare = e.exact_flag[static_cast<size_t>(request.integer(kSlots[f].index))];
  RequestHandler handler = request_table()[f];
  if (handler == nullptr) return;
  int16_t status = handler(e, request);
  if (!has_status(f)) return;
  // kNotExact counts as success here, since such a search also yields a record number. Other
  // statuses keep the handler's own error.
  if (narrows_record_number(f) && (status == kDone || status == kNotExact) && request.record_number_overflowed()) {
    status = fail(e.regs, kFailed, kLocationRecordNumberTooLarge, kBadParameter);
  }
  request.set_integer(0, status);
}

}  // namespace kv::engine
