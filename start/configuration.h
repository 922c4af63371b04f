// The configuration file CONFIG.KV: a text file the user writes with any editor, in the program
// directory, read once at every start into the shared block.
//
// Line rules: a line is trimmed on the right, upper-cased as a whole and trimmed on the left; its
// first character is the key letter and its value everything after the first "=", trimmed on both
// sides. Lines without "=" and keys not in the table change nothing, so a key may be a letter or a
// word (R=C and RUNDRIVE=C are the same line).
//
//   key  effect                                              when
//   R    run_drive = first character of the value             value not empty
//   C    currency_symbol = value                              value not empty
//   M    currency_name = value                                value not empty
//   D    date_separator = value                               value not empty
//   V    comma_decimal = 1                                    value is ","
//   X    adapter = 1 when the value's number is above 0,      value not empty, colour adapter
//        else 2 (the retrace wait on or off)
//   A    colour_help = 2, colour_bar = the value's number     value not empty, colour adapter
//        (rounded), colour_select = 3
//   B    sound_on = 0                                         value is "0"
//   P    config_bits OR 2                                     value not "0" (empty counts)
//   F    config_bits OR 1                                     value not "0" (empty counts)
//   T    text_charset: exports of text files as UTF-8         value UTF8 (or UTF-8), UTF8BOM
//        (UTF8BOM: with a byte-order mark), or text files     (UTF-8-BOM) or 437; other values
//        always 437 both ways (437)                           change nothing
//
// Guarantees: a missing or unreadable file is no error; reading stops at the first failure (the end
// of the file, a number too large) and keeps every line applied before it; a line never changes
// part of what it sets: a number that cannot be used leaves the whole line unapplied.
#pragma once

#include <string>
#include <string_view>

#include "common/basic_files.h"
#include "common/shared_block.h"

namespace kv::start {

// program_drive + program_path + "\CONFIG.KV" (the root gives program_drive + "\CONFIG.KV").
std::string configuration_file_name(const common::SharedBlock& shared);

// Applies one line of the file. A number beyond 16 bits in an A line is error 6.
void apply_configuration_line(common::SharedBlock& shared, std::string_view line);

// Reads the whole file into the shared block; never raises.
void read_configuration(common::SharedBlock& shared, common::BasicFiles& files);

}  // namespace kv::start
