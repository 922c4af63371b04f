// The order in which the main menu shows and searches the records of the current database: the
// order of the primary index, or record numbers 1..record_count when there is none.
//
// Guarantees: on success every number in the list is 1..record_count. An index that names a record
// beyond the end of the file, or more entries than a file can have records, is reported as out of
// step with the database, never passed on; so the walk of a damaged index always ends.
#pragma once

#include <cstdint>
#include <vector>

#include "common/shared_block.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

Outcome record_order(pc::Machine& pc, const common::SharedBlock& shared, std::vector<uint16_t>& order);

}  // namespace kv::kvmain
