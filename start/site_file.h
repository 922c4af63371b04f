// The site file KV.CFG: what the package remembers from one use to the next. It lies in the current
// directory of the current drive (the program directory while KVSTART runs) and holds one record of
// 256 bytes (random access, record 1); integers are 16-bit little-endian, texts padded with blanks:
//
//   offset  length  content
//   0       2       data drive, "X:"
//   2       64      data path
//   66      8       database name
//   74      2       show_help
//   76      1       printer_letter (the letter of the printer driver file)
//   77      2       adapter
//   79      177     unused
//
// Reading: a missing file, or a record whose drive field is blank, changes nothing. The adapter
// field can switch the retrace wait off (2), never on. Once a record was read, the printer driver
// file it names is read too (printer_driver.h). Errors other than a missing file go on to the
// program's general handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"
#include "start/start_variables.h"

namespace kv::start {

inline constexpr std::string_view kSiteFileName = "KV.CFG";
inline constexpr int kSiteRecordLength = 256;

// The fields of the record as they are kept in the file (texts without their padding).
struct SiteRecord {
  std::string data_drive;
  std::string data_path;
  std::string database_name;
  int16_t show_help = 0;
  std::string printer_letter;
  int16_t adapter = 0;
};

// Record 1 of the site file, or a record with an empty drive when there is no file.
SiteRecord load_site_record(common::BasicFiles& files);

// Reads KV.CFG into the shared block (data drive and path, show_help, printer letter, the retrace
// setting) and `last_database`, then the printer driver file. False when there was no site file.
bool read_site_file(common::SharedBlock& shared, common::BasicFiles& files, StartVariables& v);

// Writes record 1 of KV.CFG from data_drive, data_path, database_name, show_help, printer_letter and
// adapter, creating the file when it is missing.
void write_site_file(const common::SharedBlock& shared, common::BasicFiles& files);

}  // namespace kv::start
