// The three files of a Pellmark II database and what the import and export read of them besides
// the header and the records: the file names, the database list and the descriptor.
//
// A database named N (1 to 6 characters) is N + "HD.DTA" (header, pellmark_header.h), N + "IX.DTA"
// (records, pellmark_records.h) and N + "DR.DTA", the descriptor, 93 bytes as the export writes it:
//
//   offset width content
//   0      2     number of records (16-bit little-endian; the import of version 2.x reads only this)
//   2      10    today's date as MM-DD-YYYY
//   12     10    today's date again
//   22     1     blank
//   23     2     15
//   25     2     14
//   27     2     12
//   29     2     1
//   31     2     1
//   33     60    blanks
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::formats {

inline constexpr size_t kPellmarkNameLength = 6;
inline constexpr std::string_view kPellmarkExtension = "DTA";
inline constexpr std::string_view kPellmarkHeaderRole = "HD";
inline constexpr std::string_view kPellmarkDataRole = "IX";
inline constexpr std::string_view kPellmarkDescriptorRole = "DR";
inline constexpr size_t kPellmarkDescriptorBytes = 93;

// The first 6 characters of `database` + role + ".DTA".
std::string pellmark_file_name(std::string_view database, std::string_view role);

// The database a directory entry stands for: the base name (no extension, no trailing blanks) of a
// "*.DTA" file that is longer than 2 characters and ends in "DR", without those two letters.
std::optional<std::string> pellmark_listed_name(std::string_view base_name);

// The descriptor of a database of `records` records written on `date` ("MM-DD-YYYY").
std::string pellmark_descriptor(uint16_t records, std::string_view date);

// The record count at the start of a descriptor; nothing when it holds fewer than 2 bytes.
std::optional<uint16_t> pellmark_record_count(std::string_view descriptor);

}  // namespace kv::formats
