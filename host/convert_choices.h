// What a conversion is asked to do besides its files: the answers the import and export screens
// would ask for, each empty until the command line gives it, so that the screens' own proposals
// stand where nothing was given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv::host {

// Which records of a database the export delivers (the Range screen's mode).
enum class DeletedRecords { kInclude, kLeaveOut, kOnly };

struct ConvertChoices {
  // Reading a foreign file (the import's option screen).
  std::optional<bool> field_names;              // the first row holds field names / write a name line
  std::optional<bool> examine;                  // examine the file for types and widths
  std::optional<int> decimals;                  // default decimal places, 0..14
  std::optional<std::string> field_separator;   // one character or none ("" = no separator)
  std::optional<std::string> record_separator;  // one character or none
  std::optional<bool> line_ends;                // the file has CR LF line ends
  std::optional<int> fields_per_record;         // without line ends: fields in a record
  std::vector<std::pair<int, int>> columns;     // Table ASCII: start column and width of each field
  std::optional<int> record_length;             // Table ASCII without line ends: bytes in a record
  int pellmark_version = 2;                     // Pellmark II databases: version 1.x or 2.x
  // Fields Adjust: field name (as proposed) and the type it gets, "C", "N", "D" or "L".
  std::vector<std::pair<std::string, char>> types;
  // Writing a foreign file (field selection, the Range screen and the format's settings).
  std::vector<std::string> fields;  // field names in upper case; empty = every field
  std::optional<uint16_t> first_record, last_record;
  std::string index;                              // index file (without ".NDX") beside the input
  std::optional<std::string> start_key, end_key;  // an index range by key values, as typed
  DeletedRecords deleted = DeletedRecords::kInclude;
  std::optional<bool> quote_texts;            // delimited: character fields in quotes
  std::optional<bool> keep_trailing_blanks;   // delimited: trailing blanks of texts kept
  std::optional<int> spacing;                 // Table ASCII: blanks between fields
  std::optional<std::string> date_separator;  // one character
  std::optional<int16_t> charset;             // text files: common::kText... of the shared block
};

}  // namespace kv::host
