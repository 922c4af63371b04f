// The folding table for character keys.
//
// `CollationTable` maps every byte to the byte it is compared as when an index compares keys without
// regard to case and accents: a-z become A-Z, and the accented letters of code page 437 become their
// base letters (128 C, 129 U, 130 E, ... 167 O). Every other byte maps to itself, so the table never
// moves a byte across the blank (20h): folding changes which letters are equal, never whether a key
// is shorter or longer than another.
#pragma once

#include <array>
#include <cstdint>

namespace kv::engine {

using CollationTable = std::array<uint8_t, 256>;

// The one table the engine uses; built at compile time.
const CollationTable& collation_table();

}  // namespace kv::engine
