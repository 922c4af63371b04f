// Whether an open index is in step with its database: one entry per record, no record number
// beyond the count, and each entry's key the key its record gives now.
//
// An index of another database whose expression happens to compile here, one left behind by a run
// that changed records without it, or one cut short on disk fails the check, so that Find and
// Browse never show wrong records or counts through it.
#pragma once

#include <cstdint>

#include "common/shared_block.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"
#include "kvmain/index_set.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

// Walks the index in `slot` (its key buffer at `key_segment`); the message says what is out of
// step.
Outcome check_index(pc::Machine& pc, const common::SharedBlock& shared, CurrentDatabase& database,
                    const OpenIndexEntry& entry, int16_t slot, uint16_t key_segment);

}  // namespace kv::kvmain
