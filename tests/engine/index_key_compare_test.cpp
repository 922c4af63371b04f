// Key comparison: the folding table, character keys (folded and exact, trailing blanks, NUL ends,
// control characters) and numeric keys (signs, -0, magnitudes).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "engine/collation.h"
#include "engine/key_compare.h"

namespace kv::engine {
namespace {

// Compares two literals as if they were stored keys of one length. With n left at 0 the longer of
// the two sets that length, so no byte of either is cut off.
KeyOrder chars(const std::string& a, const std::string& b, bool exact, size_t n = 0) {
  std::string pa = a, pb = b;
  size_t length = n != 0 ? n : std::max(a.size(), b.size());
  // Both copies must hold at least length bytes, because the compare takes one length for the two
  // pointers. Growing to the maximum never shortens a key: with n = 3, "ABCX" keeps its X and only
  // the length passed on hides it.
  pa.resize(std::max(pa.size(), length), '\0');
  pb.resize(std::max(pb.size(), length), '\0');
  return compare_character(reinterpret_cast<const uint8_t*>(pa.data()), reinterpret_cast<const uint8_t*>(pb.data()),
                           length, exact);
}

TEST(Collation, FoldsLettersAndAccentsOnly) {
  const CollationTable& t = collation_table();
  EXPECT_EQ(t['a'], 'A');
  EXPECT_EQ(t['z'], 'Z');
  EXPECT_EQ(t['A'], 'A');
  // Codes above 127 that fold to a plain letter. Lower and upper case accents share one base, as
  // 129 and 154 both give U.
  const std::pair<int, char> accents[] = {{128, 'C'}, {129, 'U'}, {130, 'E'}, {134, 'A'}, {141, 'I'},
                                          {144, 'E'}, {146, 'A'}, {152, 'Y'}, {153, 'O'}, {154, 'U'},
                                          {160, 'A'}, {164, 'N'}, {165, 'N'}, {167, 'O'}};
  for (auto [code, base] : accents) EXPECT_EQ(t[static_cast<size_t>(code)], static_cast<uint8_t>(base)) << code;
  // Codes that must map to themselves, chosen largely at the edges of the folded ranges: 64 and 91
  // enclose A to Z, 96 and 123 enclose a to z.
  for (int c : {0, 32, 64, 91, 96, 123, 127, 155, 159, 168, 200, 255}) EXPECT_EQ(t[static_cast<size_t>(c)], c) << c;
}

struct CharCase {
  const char* what;
  std::string a, b;
  bool exact;
  KeyOrder want;
  // 0 compares up to the longer key's size; any other value is the number of bytes compared.
  size_t n = 0;
};

TEST(KeyCompare, CharacterKeys) {
  using enum KeyOrder;
  // A key that has ended counts as blanks (32), which explains three rows: "AB" equals "AB" plus
  // blanks, sorts below "AB!" (33) and above "AB\x01" (1). The high-byte row needs unsigned bytes,
  // since 0xE1 is 225 there but negative as a signed char. The explicit size 5 keeps the bytes
  // after the embedded NUL, which a plain literal would lose.
  const CharCase cases[] = {
      {"equal", "BAKER", "BAKER", false, kEqual},
      {"folded case", "baker", "BAKER", false, kEqual},
      {"exact case: lower sorts after upper", "baker", "BAKER", true, kGreater},
      {"exact: upper before lower", "ZZ", "aa", true, kLess},
      {"folded: aa before ZZ", "aa", "ZZ", false, kLess},
      {"accent folds to its letter", "M\x9aLLER", "MULLER", false, kEqual},
      {"accent exact", "M\x9aLLER", "MULLER", true, kGreater},
      {"trailing blanks do not count", "ABC", "ABC   ", false, kEqual},
      {"trailing blanks, other side", "ABC   ", "ABC", true, kEqual},
      {"shorter prefix sorts first", "AB", "AB!", false, kLess},
      {"control character sorts below the end", "AB\x01", "AB", false, kLess},
      {"NUL ends the key", std::string("AB\0ZZ", 5), "AB", false, kEqual},
      {"first difference decides", "ADAMS", "BAKER", false, kLess},
      {"only n bytes are compared", "ABCX", "ABCY", false, kEqual, 3},
      {"long common prefix then a difference", "KEY000000000000000017", "KEY000000000000000023", false, kLess},
      {"difference after a long equal run, folded", "KEY0000000000000000a", "KEY0000000000000000B", false, kLess},
      {"high byte after the prefix", "KEY00000000\xe1", "KEY00000000A", true, kGreater},
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(chars(c.a, c.b, c.exact, c.n), c.want) << c.what;
    // Swapping the keys reverses the order.
    KeyOrder reverse = c.want == kLess ? kGreater : c.want == kGreater ? kLess : kEqual;
    EXPECT_EQ(chars(c.b, c.a, c.exact, c.n), reverse) << c.what << " (swapped)";
  }
}

// The eight bytes of the double as they lie in memory, the form the numeric compare reads.
std::string bytes_of(double v) {
  std::string b(8, '\0');
  std::memcpy(b.data(), &v, 8);
  return b;
}

KeyOrder numbers(double a, double b) {
  std::string x = bytes_of(a), y = bytes_of(b);
  return compare_number(reinterpret_cast<const uint8_t*>(x.data()), reinterpret_cast<const uint8_t*>(y.data()));
}

TEST(KeyCompare, NumericKeysOrderAsNumbers) {
  // The position in this list is the expected rank, so -0.0 must sort strictly below 0.0 although
  // the two are equal as C++ doubles. Among negatives the larger magnitude comes first: -5 before
  // -1.
  const double ascending[] = {-std::numeric_limits<double>::infinity(),
                              -1e300,
                              -5,
                              -1,
                              -0.5,
                              -1e-300,
                              -0.0,
                              0.0,
                              1e-300,
                              0.5,
                              3,
                              2450701,
                              1e300,
                              std::numeric_limits<double>::infinity()};
  const size_t n = std::size(ascending);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      // The expectation comes from the indexes, not from comparing the values, which would call
      // the two zeros equal. Running both loops in full covers each pair in both orders and each
      // value against itself.
      KeyOrder want = i < j ? KeyOrder::kLess : i > j ? KeyOrder::kGreater : KeyOrder::kEqual;
      EXPECT_EQ(numbers(ascending[i], ascending[j]), want) << ascending[i] << " vs " << ascending[j];
    }
  }
}

}  // namespace
}  // namespace kv::engine
