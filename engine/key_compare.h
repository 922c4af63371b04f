// Comparing index keys: character keys folded or byte-exact, numeric keys as IEEE doubles.
//
// Results follow the engine's convention: kLess (0) when the first key sorts before the second,
// kEqual (1), kGreater (2).
//
// Character keys (a = the key in the page, b = the search key, at most n bytes each):
//   1. Exact mode compares bytes as unsigned values; folded mode compares their `CollationTable`
//      images.
//   2. A NUL ends a key. When a ends first, the rest of b (up to its NUL or n) is compared, unfolded,
//      with blanks; when b ends first, a's current byte (folded in folded mode) and then the rest of a
//      (unfolded) are compared with blanks. Trailing blanks therefore never count: "ABC" equals
//      "ABC  ", and "AB" sorts after "AB\x01" but before "AB!".
//   3. The first difference decides; no difference within n bytes is equality.
// Numeric keys (8 bytes, little-endian doubles): the negative sign sorts first (-0 before +0); with
// equal signs the four 16-bit words are compared from the top one down as unsigned numbers, the
// result reversed for two negative numbers. This orders all finite values and infinities as numbers
// and never fails on NaN bit patterns.
// Neither comparison reads past n (or 8) bytes of either key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::engine {

enum class KeyOrder : uint8_t { kLess = 0, kEqual = 1, kGreater = 2 };

inline constexpr uint8_t kCharacterKey = 0;
inline constexpr uint8_t kNumericKey = 1;
inline constexpr size_t kNumericKeyBytes = 8;

KeyOrder compare_character(const uint8_t* a, const uint8_t* b, size_t n, bool exact);
KeyOrder compare_number(const uint8_t* a, const uint8_t* b);

// The comparison an index of `key_type` uses (numeric keys ignore `exact`).
struct KeyComparer {
  uint8_t key_type = kCharacterKey;
  size_t key_length = 0;
  bool exact = false;

  KeyOrder operator()(const uint8_t* a, const uint8_t* b) const {
    return key_type == kNumericKey ? compare_number(a, b) : compare_character(a, b, key_length, exact);
  }
};

}  // namespace kv::engine
