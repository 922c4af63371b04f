// Moving through an index in key order, and searching it.
//
// The position lives in the level stack of the IndexControl (index_file.h):
//   - level 0 flag kBeforeFirst: before the first key (after open, IndexTop, DeleteKey, a failure,
//     and PreviousKey running off the beginning);
//   - level 0 flag kAfterLast: after the last key (IndexBottom, NextKey running off the end, FindKey
//     finding no key at or after the search key);
//   - neither: on the entry at the deepest level's position, the levels above holding its path.
//
//   before first --next_key--> first key --next_key--> ... last key --next_key--> after last (9)
//   after last --previous_key--> last key --previous_key--> ... first key --previous_key--> before first (11)
//   index_top / index_bottom jump to the two ends; find_key lands on a key or after the last one.
//
// A movement reads pages only when it crosses into another subtree, and then only those below the
// common ancestor. Keys are copied out as key length bytes; record numbers are 32-bit. After a
// status of 1 or 4 the levels are released and the position is before the first key.
//
// A walk (next_key or previous_key, from a descent from the root or a find on) is bounded: it never
// delivers more keys than the file's pages can hold, and never steps back in key order (a key that
// sorts before the last one for next_key, after it for previous_key, in folded and exact order
// alike). A damaged tree that would break either rule (an interior page whose entries lead to the
// same child again and again passes the cycle check of load_page) ends the walk with "Corrupt"
// (223h, status 1) at the step's location (2010 next, 1810 previous), so that no walk runs on.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/index_file.h"

namespace kv::engine {

int16_t index_top(IndexControl& c);
int16_t index_bottom(IndexControl& c);
// 0, 7 (empty index), 9 (past the end), 1 or 4.
int16_t next_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record);
// 0, 7 (empty index), 11 (before the beginning), 1 or 4.
int16_t previous_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record);
// 0 (exact), 8 (the next greater key; the position stays on it), 7 (empty), 9 (past the end), 1, 4.
// The first of several equal keys is found, which is the oldest. Compare mode: ExactCompare.
int16_t find_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t& record);
// 0, 11 (no current key), 9 (past the end).
int16_t current_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record);

struct EntryLookup {
  int16_t status = 0;        // 0 positioned on the entry; 7 not in the index; 9, 1 or 4 from a step
  bool key_missing = false;  // the search for the key itself ended with 7, 9, 1 or 4
};
// Positions on the entry with this key and record number, stepping forward through equal keys.
EntryLookup find_key_entry(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record);

}  // namespace kv::engine
