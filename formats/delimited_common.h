// What the reading and the writing side of delimited ASCII files share: the separator notation of
// the settings screens and the quotation mark.
//
// A separator is held as a text of zero or one character: empty means "no separator"; otherwise it
// is that one character, code 0 included (a settings file can name it, the notation cannot).
//
// The notation, as typed into a field of at most 2 characters:
//
//   entry                 separator
//   empty                 none (empty)
//   "^^"                  the character "^"
//   "^" + c               the control character ASC(upper-cased c) - 64 when that code is above 0;
//                         otherwise the separator stays as it was ("^@" cannot select code 0)
//   "^" alone             the separator stays as it was
//   anything else         its first character
//
// The shown form is always two characters: "^@" for no separator or code 0, "^" + the character of
// code + 64 for codes 1..31 (carriage return shows as "^M"), any other character followed by a blank.
#pragma once

#include <string>
#include <string_view>

namespace kv::formats {

// The quotation mark of delimited files, on both sides.
inline constexpr char kQuotationMark = '"';

// Default separators of the settings screens.
inline constexpr std::string_view kCommaSeparator = ",";
inline constexpr std::string_view kCarriageReturnSeparator = "\r";

// The separator an entry selects, given the separator before the entry.
std::string parse_separator(std::string_view entry, std::string_view current);

// The two-character shown form of a separator.
std::string shown_separator(std::string_view separator);

}  // namespace kv::formats
