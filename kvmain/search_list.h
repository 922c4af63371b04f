// The search-list file the main menu leaves for the export program: data drive + data path +
// database name + ".SLT", fixed records of 2 bytes numbered from 1, little-endian:
//
//   record    content
//   1         N, the number of entries
//   2..N+1    the record numbers of the list, in list order
// Nothing follows the last entry: the file is always written anew, exactly 2 * (N + 1) bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/shared_block.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

Outcome write_search_list(pc::Machine& pc, const common::SharedBlock& shared, std::string_view database,
                          const std::vector<uint16_t>& records);

// The entries of the list, or none when the file is missing, unreadable or not of the layout
// above (a count that disagrees with its length).
std::optional<std::vector<uint16_t>> read_search_list(pc::Machine& pc, const common::SharedBlock& shared,
                                                      std::string_view database);

}  // namespace kv::kvmain
