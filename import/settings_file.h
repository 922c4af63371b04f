// Import settings files: a format's options and its whole field table, kept under a letter so that
// the same kind of file can be imported again without the option screens and the editor.
//
// Name: data_drive + data_path + "KVIMPORT." + SettingsCode + letter (KVIMPORT.S6A ...). Text lines
// ended by CR LF:
//   line   content
//   1      the description (0..40 characters)
//   2      FieldCount,P1,P2,...,P9: ten integers, no blanks (P5 the field separator's code: 44 when
//          there is none, 0 for the character of code 0)
//   3..    one line per row 1..FieldCount: flag (1/0),"NAME",type code (67 68 76 78),width,decimals,
//          start column,input width
// Reading takes the values as comma- or line-separated items, quoted texts without their quotes.
// A file that ends early, holds text where a number belongs or a value outside its range (flag 0/1,
// type C N D L, width 1..254, decimals 0..14, P2 0..14, P5 0..255) is refused as a whole: nothing
// of it is taken. Rows beyond 128 are not read.
#pragma once

#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"
#include "import/import_state.h"

namespace kv::import {

inline constexpr std::string_view kSettingsFileName = "KVIMPORT";

// The file of `letter` for the state's SettingsCode, in the data directory.
std::string settings_file_name(const common::SharedBlock& shared, const ImportState& state, char letter);

// The code P5 stands for.
int separator_code(const std::string& separator);

// Writes the file (replacing one of that name); run-time errors reach the caller, the file closed.
void write_settings_file(common::BasicFiles& files, const std::string& name, const std::string& description,
                         const ImportOptionValues& options, const FieldTable& table);

// Reads the file into the state (description, options, field table); false, with the state as it
// was, when the file cannot be read as a whole.
bool read_settings_file(common::BasicFiles& files, const std::string& name, ImportState& state);

}  // namespace kv::import
