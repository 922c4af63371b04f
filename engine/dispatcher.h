// The engine's request table and dispatcher.
//
// Each request function has one small handler, found through one table indexed by function number.
// A handler receives slots that the dispatcher has already range-checked, does its work, writes its
// out-arguments and returns the status; the dispatcher writes the status last (for the functions that
// have one) and applies the rule for record numbers that do not fit 16 bits.
//
// Dispatcher, per request:
//   1. DosError := 0, except for functions 0, 1, 3, 23, 34, 35.
//   2. Slot arguments are range-checked in argument order (data slot before index slot); a bad slot
//      ends the request: S := 1, ErrorLocation := 3 (data), 2 (index) or 4 (memo), ErrorCode := 24h.
//   3. For functions that compare keys (18, 19, 20, 21, 25, 27, 28, 36) ExactCompare := the index
//      slot's exact-compare flag.
//   4. The handler runs; 5. the status is written.
//   6. Functions 5, 16, 17, 18, 22: when the handler succeeded but a record number did not fit,
//      S := 1, ErrorLocation := 1, ErrorCode := 24h.
// Function numbers above 44 touch nothing.
//
// The modules fill their own entries: add_engine_requests (0, 3, 34, 35), add_record_requests,
// add_memo_requests, add_index_requests, add_combined_requests (19, 20, 21, 25),
// add_bulk_index_requests (45, 46).
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine_api.h"
#include "engine/engine_state.h"
#include "engine/request.h"

namespace kv::engine {

using RequestHandler = int16_t (*)(EngineState&, Request&);
using RequestTable = std::array<RequestHandler, kFunctionCount>;

void add_engine_requests(RequestTable& table);
void add_record_requests(RequestTable& table);
void add_memo_requests(RequestTable& table);
void add_index_requests(RequestTable& table);
void add_combined_requests(RequestTable& table);
void add_bulk_index_requests(RequestTable& table);

// Where the slot arguments of a function sit (argument index in client order, -1 for none).
struct SlotArguments {
  int8_t data = -1;
  int8_t index = -1;
  int8_t memo = -1;
};
const std::array<SlotArguments, kFunctionCount>& slot_arguments();
// False for the functions without a status argument: 0, 3, 23, 34, 35.
bool has_status(uint16_t function);

const RequestTable& request_table();
void dispatch(EngineState& engine, Request& request);

}  // namespace kv::engine
