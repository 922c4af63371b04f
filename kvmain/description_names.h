// What the main menu keeps in a database's description file (database name + ".DRF", one record of
// 256 bytes; integers 16-bit little-endian):
//
//   offset  size    meaning here
//   16      5 x 8   the names of the database's indexes (index file name without ".NDX"), blank
//                   when unused; index k of the database is the k-th name that is in use
//   56      2       the primary index: -1 = record numbers, f = the index named in name field f
//                   (1..5); 0 (a new description) or a field not in use: the first index
//   58      2       carried in the shared block as description_value_58
//   60      2       carried as description_value_60
//   84      5 x 1   carried as description_value_84 .. description_value_88
// Every other byte is left as the file holds it.
//
// Guarantees:
//   1. Reading never creates or changes a file; a missing or unreadable file reads as a
//      description without index names and with the values of a new database.
//   2. A name field whose text is not 1..8 of A-Z, 0-9 and "$" reads as unused (so a damaged field is
//      not taken for a file name), but is never overwritten: only empty fields receive new names.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

inline constexpr int kIndexNameFields = 5;
inline constexpr int kIndexNameWidth = 8;

struct Description {
  bool exists = false;
  std::array<std::string, kIndexNameFields> index_names{};  // trimmed; empty = unused
  std::array<bool, kIndexNameFields> field_free{};          // the field is blank and may be used
  int16_t primary_field = 0;                                // offset 56
  int16_t value_58 = 1;
  int16_t value_60 = 1;
  std::string values_84 = "     ";  // offsets 84..88
};

Description read_description(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                             std::string_view database);

// Copies the carried values into the shared block.
void carry_description_values(const Description& d, common::SharedBlock& shared);

// Writes `index_name` into the first free name field, after writing the default description when
// the file does not exist. Fails with a message when every field is taken or the file cannot be
// written.
Outcome add_index_name(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                       std::string_view database, std::string_view index_name);

// Blanks the name field that holds `index_name` (the remembered primary index goes back to the
// first index when it was that index); nothing changes when no field holds it.
Outcome remove_index_name(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                          std::string_view database, std::string_view index_name);

// Remembers `index_name` as the primary index (empty: record numbers; a name in no field: the
// first index).
Outcome remember_primary(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                         std::string_view database, std::string_view index_name);

}  // namespace kv::kvmain
