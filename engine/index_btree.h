// B-tree maintenance: adding and deleting (key, record number) entries.
//
// Add descends from the root to the leaf where the key belongs: past every smaller key and past
// equal keys (so duplicates keep their order of arrival, the newest last), and stores the entry there.
// A full page splits in two: the lower half stays, the upper half goes to a new page at `next_page`,
// and the parent receives the new largest key of the lower half (A) and an entry for the new page (B);
// a full root splits into two pages under a new root and the tree grows by one level. An entry with
// the same key and record number as one already stored is not stored again, wherever it sits.
//
// Delete finds the entry with the key and the record number, looking through every subtree whose
// largest key equals the key (duplicates may span pages). A page that loses its last key drops out
// of its parent; an interior page left with only its rightmost entry is bypassed; a root left with one
// child gives way to that child (the tree loses a level); removing the index's last key leaves an
// empty root at page 1 and restarts the page counter at 2.
//
// Both leave the position before the first key after a delete, on the new entry after an add, and
// release the levels after a status of 1 or 4. The compare mode is the engine's ExactCompare.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/index_file.h"
#include "engine/key_compare.h"

namespace kv::engine {

// The entry an add or a delete works on, with the index and the comparison it uses.
struct KeyTask {
  EngineState& e;
  IndexControl& c;
  KeyComparer compare{};
  const uint8_t* key = nullptr;
  uint32_t record = 0;
};

// `key` holds the index's key length in bytes.
int16_t add_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record);
int16_t delete_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record);

// The largest key below `child` (following rightmost children down to a leaf), into `out`.
int16_t largest_key_below(EngineState& e, IndexControl& c, uint32_t child, Entry& out);

}  // namespace kv::engine
