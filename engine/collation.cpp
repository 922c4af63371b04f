// The folding table for character keys; see collation.h.
#include "engine/collation.h"

#include <cstddef>

namespace kv::engine {
namespace {

// Base letters of the accented code page 437 letters 128..167, in code order; a blank marks a code
// that is not a letter and maps to itself (155..159).
constexpr char kAccentBase[] = "CUEAAAACEEEIIIAAEAAOOOUUYOU     AIOUNNAO";
static_assert(sizeof(kAccentBase) - 1 == 168 - 128);

constexpr CollationTable build_table() {
  CollationTable table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = static_cast<uint8_t>(c - 'a' + 'A');
  for (int c = 128; c < 168; ++c) {
    char base = kAccentBase[c - 128];
    if (base != ' ') table[static_cast<std::size_t>(c)] = static_cast<uint8_t>(base);
  }
  return table;
}

constexpr CollationTable kTable = build_table();

}  // namespace

const CollationTable& collation_table() { return kTable; }

}  // namespace kv::engine
