// The database description file: data drive + data path + database name + ".DRF", one record of
// 256 bytes written as record 1 of a random-access file. Integers are 16-bit little-endian.
//
//   offset  size    content of a new database's record
//   0       2       normal foreground of colour set 1
//   2       2       normal foreground of colour set 2
//   4       2       normal foreground of colour set 3
//   6       2       normal background of colour set 1
//   8       2       the spare word of the colour table
//   10      2       colour_help
//   12      2       colour_bar
//   14      2       colour_select
//   16      5 x 8   five text fields, blank
//   56      2       0
//   58      2       1
//   60      2       1
//   62      2       0
//   64      10      today's date, "MM-DD-YYYY" as DOS reports it
//   74      10      today's date, the same
//   84      5 x 1   five one-character fields, blank
//   89      5 x 2   five integers the writer leaves as the new record holds them (zeros)
//   99      2       1
//   101     155     unused (zeros)
//
// The main-menu program reads and changes the file and gives the fields their further meaning.
#pragma once

#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

inline constexpr int kDescriptionRecordBytes = 256;

// The record above for a new database, `date` being "MM-DD-YYYY".
std::string default_description_record(const SharedBlock& shared, std::string_view date);

// Today's date as DOS reports it (function 2Ah), as "MM-DD-YYYY".
std::string dos_date_text(pc::Machine& pc);

// data_drive + data_path + `database_name` + ".DRF".
std::string description_file_name(const SharedBlock& shared, std::string_view database_name);

// Creates or replaces the description file of a new database with the default record, through a
// free number of the program's file table; run-time errors of the file reach the caller.
void write_default_description(pc::Machine& pc, const SharedBlock& shared, BasicFiles& files,
                               std::string_view database_name);

}  // namespace kv::common
