// Key comparisons; see key_compare.h.
#include "engine/key_compare.h"

#include <cstring>

#include "engine/collation.h"

namespace kv::engine {
namespace {

constexpr uint8_t kBlank = 0x20;

KeyOrder order_of(uint8_t a, uint8_t b) {
  if (a < b) return KeyOrder::kLess;
  return a > b ? KeyOrder::kGreater : KeyOrder::kEqual;
}

// a has ended at position i: the rest of b, unfolded, against blanks.
KeyOrder blanks_against_rest(const uint8_t* b, size_t i, size_t n) {
  for (; i < n && b[i] != 0; ++i) {
    KeyOrder order = order_of(kBlank, b[i]);
    if (order != KeyOrder::kEqual) return order;
  }
  return KeyOrder::kEqual;
}

// b has ended at position i: a's current byte (folded when asked) and then the rest of a, unfolded,
// against blanks.
KeyOrder rest_against_blanks(const uint8_t* a, size_t i, size_t n, const CollationTable* fold) {
  KeyOrder first = order_of(fold != nullptr ? (*fold)[a[i]] : a[i], kBlank);
  if (first != KeyOrder::kEqual) return first;
  for (++i; i < n && a[i] != 0; ++i) {
    KeyOrder order = order_of(a[i], kBlank);
    if (order != KeyOrder::kEqual) return order;
  }
  return KeyOrder::kEqual;
}

// Length of the common prefix of a and b within n bytes that holds no NUL, eight bytes at a time.
size_t plain_prefix(const uint8_t* a, const uint8_t* b, size_t n) {
  constexpr uint64_t kLow = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t wa = 0, wb = 0;
    std::memcpy(&wa, a + i, 8);
    std::memcpy(&wb, b + i, 8);
    if (wa != wb || ((wa - kLow) & ~wa & kHigh) != 0) break;
  }
  while (i < n && a[i] == b[i] && a[i] != 0) ++i;
  return i;
}

}  // namespace

KeyOrder compare_character(const uint8_t* a, const uint8_t* b, size_t n, bool exact) {
  const CollationTable* fold = exact ? nullptr : &collation_table();
  // Equal bytes other than NUL are equal in both modes, so the scan starts at the first difference.
  for (size_t i = plain_prefix(a, b, n); i < n; ++i) {
    if (a[i] == 0) return blanks_against_rest(b, i, n);
    if (b[i] == 0) return rest_against_blanks(a, i, n, fold);
    uint8_t ca = fold != nullptr ? (*fold)[a[i]] : a[i];
    uint8_t cb = fold != nullptr ? (*fold)[b[i]] : b[i];
    if (ca != cb) return order_of(ca, cb);
  }
  return KeyOrder::kEqual;
}

KeyOrder compare_number(const uint8_t* a, const uint8_t* b) {
  auto word = [](const uint8_t* key, int w) { return static_cast<uint16_t>(key[2 * w] | (key[2 * w + 1] << 8)); };
  bool a_negative = (a[7] & 0x80) != 0;
  bool b_negative = (b[7] & 0x80) != 0;
  if (a_negative != b_negative) return a_negative ? KeyOrder::kLess : KeyOrder::kGreater;
  for (int w = 3; w >= 0; --w) {
    uint16_t wa = word(a, w);
    uint16_t wb = word(b, w);
    if (wa == wb) continue;
    bool less = wa < wb;
    if (a_negative) less = !less;
    return less ? KeyOrder::kLess : KeyOrder::kGreater;
  }
  return KeyOrder::kEqual;
}

}  // namespace kv::engine
