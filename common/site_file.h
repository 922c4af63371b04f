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
// KVSTART reads the record into the shared block (start/site_settings.h); KVSTART and the main menu
// write it back. A missing file reads as a record with an empty drive. Errors other than a missing
// file go on to the program's general handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"

namespace kv::common {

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
SiteRecord load_site_record(BasicFiles& files);

// Writes record 1 of KV.CFG from data_drive, data_path, database_name, show_help, printer_letter and
// adapter, creating the file when it is missing.
void write_site_file(const SharedBlock& shared, BasicFiles& files);

}  // namespace kv::common
