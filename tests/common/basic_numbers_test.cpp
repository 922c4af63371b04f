// Number texts (STR$), numeric values of texts (VAL) and CINT, as the BASIC run time has them.
#include "common/basic_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/basic_errors.h"
#include "tests/common/runtime_error_probe.h"

namespace kv::common {
namespace {

using kv::test::error_of;

// Checks the conversions between numbers and BASIC texts in both directions, and the rounding to
// 16-bit integers. Number texts keep a blank in the sign place of values that are not negative and
// change to an exponent when the digits do not fit. One test feeds number_text into val, so the
// two must agree on the form, D exponents included. Values that cannot be represented surface as
// error 6.
TEST(BasicNumberText, DoublePrecision) {
  struct Case {
    double value;
    const char* text;
  };
  // Plain form has 16 digit positions: 1234567890123456 just fits, 1e16 needs 17 and becomes
  // 1D+16. The same holds behind the point, where 1e-16 fits and 1e-17 does not.
  const Case cases[] = {
      {0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {1234.5, " 1234.5"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},  // the double is .66666666666666663
      {0.1 + 0.2, " .3"},               // 16 digits hide the binary error
      {1234567890123456.0, " 1234567890123456"},
      {1e16, " 1D+16"},
      {-123456789012345678.0, "-1.234567890123457D+17"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {1.5e-20, " 1.5D-20"},
      {1e100, " 1D+100"},
      {100, " 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(BasicNumberText, SinglePrecision) {
  struct Case {
    float value;
    const char* text;
  };
  // Seven positions here: 10000000 needs eight, and so does .00000015, while .0000001 fits.
  const Case cases[] = {
      {0.0f, " 0"},
      {1.0f / 3, " .3333333"},
      {2.0f / 3, " .6666667"},
      {0.1f, " .1"},
      {1234567.0f, " 1234567"},
      {10000000.0f, " 1E+07"},
      {123456789.0f, " 1.234568E+08"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {-1.5e-5f, "-.000015"},  // six digit positions fit into seven
      {-1.5e-7f, "-1.5E-07"},
      {0.001f, " .001"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_text_single(c.value), c.text) << c.value;
}

TEST(BasicNumberText, NotFiniteIsOverflow) {
  EXPECT_EQ(error_of([] { number_text(std::numeric_limits<double>::infinity()); }), 6);
  EXPECT_EQ(error_of([] { number_text(std::nan("")); }), 6);
}

TEST(BasicVal, ReadsAsFarAsTheTextFormsANumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Hexadecimal values are signed 16-bit, so &HFFFF is -1, and & without a letter means octal. An
  // exponent without digits is dropped and the 1 before it stays. A value too small for a double
  // is 0, not an error.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"  42", 42},
      {"-3.5", -3.5},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"12abc", 12},
      {"1,234", 1},
      {"1 234", 1234},  // blanks inside a number do not count
      {"1615 198th Street", 1615198},
      {"\t- 5", -5},
      {"1E3", 1000},
      {"1.5d2", 150},
      {"2e-2", 0.02},
      {"1E", 1},
      {"1E+", 1},
      {"-", 0},
      {"--5", 0},
      {".", 0},
      {"&H10", 16},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&O17", 15},
      {"&17", 15},
      {"&H", 0},
      {"&HZ", 0},
      {"1e-400", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.value) << '"' << c.text << '"';
}

TEST(BasicVal, ScanTellsHowMuchFormedTheNumber) {
  EXPECT_EQ(scan_number("12abc").length, 2u);
  // Skipped blanks count: two blanks and the six characters of 1.5E+3 make 8. A length of 0 tells
  // "no number" from a real zero.
  EXPECT_EQ(scan_number("  1.5E+3x").length, 8u);
  EXPECT_EQ(scan_number("abc").length, 0u);
  EXPECT_EQ(scan_number("-").length, 0u);
  EXPECT_EQ(scan_number("&H1F,").length, 4u);
}

TEST(BasicVal, ValuesBeyondTheRangeAreOverflow) {
  EXPECT_EQ(error_of([] { val("1E400"); }), 6);
  EXPECT_EQ(error_of([] { val("-1D999"); }), 6);
  // Both &H10000 and &O200000 are 65536, one more than 16 bits hold.
  EXPECT_EQ(error_of([] { val("&H10000"); }), 6);
  EXPECT_EQ(error_of([] { val("&O200000"); }), 6);
  // The exponent itself does not fit in 32 bits and must still end as overflow, not wrap to a
  // small one.
  EXPECT_EQ(error_of([] { val("1E99999999999"); }), 6);
}

TEST(BasicVal, NumberTextsReadBack) {
  for (double v : {0.0, 1.0, -2.5, 1.0 / 3, 123456789.125, 1e-30, -7.25e200}) {
    // Near equality is enough, since a text of at most 16 digits cannot carry every double
    // exactly.
    EXPECT_DOUBLE_EQ(val(number_text(v)), v) << v;
  }
}

TEST(BasicCint, RoundsHalvesAwayFromZeroAndChecksTheRange) {
  EXPECT_EQ(cint(2.5), 3);
  EXPECT_EQ(cint(-2.5), -3);
  EXPECT_EQ(cint(2.4), 2);
  // The range applies to the rounded value: 32767.4 becomes 32767 and passes, 32767.5 becomes
  // 32768 and fails.
  EXPECT_EQ(cint(32767.4), 32767);
  EXPECT_EQ(cint(-32768.4), -32768);
  EXPECT_EQ(error_of([] { cint(32767.5); }), 6);
  EXPECT_EQ(error_of([] { cint(-32768.6); }), 6);
  EXPECT_EQ(error_of([] { cint(std::nan("")); }), 6);
}

}  // namespace
}  // namespace kv::common
