// Packing the current database: the records without the deleted mark copied, in their order, into a
// new record file beside the old one (database name + ".DB$"), which takes the database's name only
// once it is complete and closed.
//
// Guarantees:
//   1. Until the new file is complete the database file is not touched; a failure on the way (a
//      full disk, a write-protected drive) removes the work file and leaves the database as it was.
//   2. The swap keeps a way back: the old file is first renamed to ".DB~", then the new file takes
//      the name, then the old file goes. When the second rename fails, the old file gets its name
//      back.
//   3. The memo file is kept as it is: the records keep their block numbers.
//   4. `pack_database` closes data slot 0 before the swap (the caller's CurrentDatabase must be
//      closed and opened again after it, and the indexes rebuilt), and leaves data slot 1 closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/shared_block.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

// The number of records of the open database that carry the deleted mark.
Outcome count_deleted(CurrentDatabase& database, const common::SharedBlock& shared, uint32_t& deleted);

// Writes the work file, then closes `database` and swaps the files. `kept` receives the number of
// records of the packed file.
Outcome pack_database(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const std::string& name,
                      uint32_t& kept, const std::function<void(uint16_t record)>& progress);

}  // namespace kv::kvmain
