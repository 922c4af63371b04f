// Changing the records of the current database with every open index kept in step: a changed
// record, a new record at the end, the deleted mark set or cleared.
//
// Guarantees:
//   1. A record is changed whole with all its keys or not at all: when any engine call of a change
//      fails, the calls that had worked are undone (the old record written back, the old keys put
//      back, a new record removed) and the message names what failed.
//   2. A changed record has, in every open index, exactly the entry of its new key: the entry of
//      its old key is removed and the new one added, in the same change. An index whose key did not
//      change is not touched.
//   3. The deleted mark is the record's flag byte only: the indexes keep their keys.
//   4. After a change the record file and the indexes are flushed, so a later failure or a run
//      that ends without closing loses nothing of it.
//   5. A change that makes files longer (a new record, a changed key, a memo) is refused before
//      anything is written when the data drive has not room for it: the engine keeps what it writes
//      in its buffers, so a full disk would otherwise only show at the flush, with the change half
//      on disk.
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

// Writes `after` over record `record`, whose stored values are `before`.
Outcome write_record(pc::Machine& pc, common::SharedBlock& shared, const IndexSet& indexes, uint16_t record,
                     const RecordView& before, const RecordView& after);

// Adds `values` as the record after the last; `record` receives its number and `record_count`
// grows by one.
Outcome append_record(pc::Machine& pc, common::SharedBlock& shared, const IndexSet& indexes, const RecordView& values,
                      uint16_t& record);

// Sets (`deleted`) or clears the deleted mark of `record`.
Outcome mark_record(pc::Machine& pc, common::SharedBlock& shared, uint16_t record, bool deleted);

// Whether the data directory takes a new file (the write-protect tab) and its drive has `bytes`
// free; the message names what could not be written (`what`). A drive whose free space DOS cannot
// tell is taken to have room.
Outcome room_for(pc::Machine& pc, const common::SharedBlock& shared, uint32_t bytes, const std::string& what);

// The key of `view` for index `entry`, as the index stores it.
std::string record_key(pc::Machine& pc, const common::SharedBlock& shared, const OpenIndexEntry& entry,
                       const RecordView& view);

}  // namespace kv::kvmain
