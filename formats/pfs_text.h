// The text of PFS items (labels and values), both ways.
//
// Encoded form, as the writer makes it:
//   - characters from the first to the last; a character of code c (1..127) is the byte c + 128,
//     code 0 stays 0;
//   - 4 or more equal characters in a row are one run of three bytes: 1, run length, c + 128 (a
//     run holds at most 255 characters; a longer one goes on as a further run);
//   - at the end a byte 4 when the bytes so far are even in number, then a byte 0, so every encoded
//     text is even in length and ends with 0.
// The file keeps 7 bits of a character: a character of code 128..255 cannot be written and is
// written as "?" instead (the writer counts such texts).
//
// Reading: every byte gives the character of its low 7 bits, except that the bytes 0 and 4 are
// passed over and the byte 1 starts a run: the next byte is the count, the byte after it the
// character. A run of 0, or a run whose count or character lies past the item, is a fault.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/pfs_layout.h"

namespace kv::formats {

inline constexpr uint8_t kPfsRunCode = 1;
inline constexpr uint8_t kPfsFillByte = 4;
inline constexpr size_t kPfsShortestRun = 4;
inline constexpr size_t kPfsLongestRun = 255;
inline constexpr char kPfsUnwritable = '?';

// The encoded bytes of `text` appended to `out`; true when a character had to be written as "?".
bool encode_pfs_text(std::string_view text, std::string& out);

// The characters of encoded item bytes appended to `text`.
PfsFault decode_pfs_text(std::span<const uint8_t> bytes, std::string& text);

}  // namespace kv::formats
