// Small text routines shared by every program.
//
// "Blank" here means any character of code 0..32 (NUL, control characters and the space), which is
// what the trimming routines pass over. Case changes touch only the letters A..Z and a..z; every
// other character, codes 128..255 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace kv::common {

// Length of text without its trailing / leading characters of code 0..32.
int trim_right_length(std::string_view text);
int trim_left_length(std::string_view text);

// The text without trailing, leading, or both kinds of characters of code 0..32.
std::string trim_right(std::string_view text);
std::string trim_left(std::string_view text);
std::string trim(std::string_view text);

// a..z become A..Z (upper_case) or A..Z become a..z (lower_case), in place.
void upper_case(std::string& text);
void lower_case(std::string& text);
// The same on a copy.
std::string upper_cased(std::string_view text);

// Upper-cases the first letter of every word, in place; other letters stay as they are. A word
// starts at the beginning of the text and after any character of code 0..64 other than a digit or
// the apostrophe ("o'neil 2nd-rate" becomes "O'neil 2nd-Rate").
void capitalise_words(std::string& text);

}  // namespace kv::common
