// Dates, day numbers, shown dates, fixed-width numbers and unsigned 16-bit values.
#include "common/date_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv::common {
namespace {

// Tables of inputs and expected results pin down how dates and numbers become text and back. A
// typed date turns into a YYYYMMDD text, that text into a day count, and the count into the same
// text again, so the tests feed one routine's result to the next. Along this path blanks, or a
// count of 0, stand for no date. The current year is passed in as this fixed value, so input
// without a year gives the same result whenever the tests run.
constexpr int kThisYear = 1987;

// Month and day take at most two digits and the year four. In "123/4/86" the month is 12, the
// slash after the "3" ends an empty day, which becomes 1, and the year reads 4, hence 1904; the 86
// is left over.
TEST(ParseDate, DigitGroupsFromTheStart) {
  struct Case {
    const char* text;
    int error;
    const char* stored;
  };
  const Case cases[] = {
      {"7/4/86", 0, "19860704"},
      {"12-25-1987", 0, "19871225"},
      {"13/01/86", 6, ""},
      {"1/32/86", 6, ""},
      {"2/30/88", 0, "19880230"},  // days are not checked against the month
      {"", 0, "19870101"},         // everything missing: 1 January of this year
      {"0/0/0", 0, "19870101"},
      {"5", 0, "19870501"},
      {"5/17", 0, "19870517"},
      {"1.2.3", 0, "19030102"},  // any character separates; years below 100 are 19xx
      {"11/11/2001", 0, "20011111"},
      {"123/4/86", 0, "19041201"},  // the month stops at 2 digits, the "3" is the separator: day empty
      {"1/2/123456", 0, "12340102"},
      {"xx", 0, "19870101"},
      {"99/99/99", 6, ""},
  };
  for (const Case& c : cases) {
    const ParsedDate d = parse_date(c.text, kThisYear);
    EXPECT_EQ(d.error, c.error) << c.text;
    // For a refused date just the error code is compared, so the empty text in its row promises
    // nothing about the stored field.
    if (c.error == 0) {
      EXPECT_EQ(d.stored, c.stored) << c.text;
      EXPECT_EQ(d.day_number, date_to_day_number(c.stored)) << c.text;
    }
  }
}

// Here blank input stays blank instead of becoming 1 January, and the day number stays 0 even for
// a valid date.
TEST(ParseDate, CompactFormDropsBlanksAndUsesErrorTwo) {
  EXPECT_EQ(parse_date_compact(" 7 / 4 / 86", kThisYear).stored, "19860704");
  EXPECT_EQ(parse_date_compact("        ", kThisYear).stored, "        ");
  EXPECT_EQ(parse_date_compact("", kThisYear).stored, "        ");
  EXPECT_EQ(parse_date_compact("13/1/86", kThisYear).error, 2);
  EXPECT_EQ(parse_date_compact("7/4/86", kThisYear).day_number, 0);
}

TEST(DayNumber, KnownDates) {
  struct Case {
    const char* stored;
    double day_number;
  };
  // The century rule shows in the gaps: 1 March 1900 to 1 March 2000 is 36525 days, with 25 leap
  // days, but the next hundred years take 36524, because 2100 has no 29 February.
  const Case cases[] = {
      {"20000101", 2451545}, {"19860704", 2446616}, {"19000301", 2415080}, {"19991231", 2451544},
      {"20000229", 2451604}, {"20000301", 2451605}, {"19700101", 2440588}, {"21000301", 2488129},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_to_day_number(c.stored), c.day_number) << c.stored;
    EXPECT_EQ(day_number_to_date(c.day_number), c.stored) << c.stored;
  }
}

TEST(DayNumber, EveryDayFromMarch1900RoundTrips) {
  const double first = date_to_day_number("19000301");
  std::string previous = "19000228";
  for (double n = first; n < first + 60000; ++n) {  // to beyond 2064
    const std::string stored = day_number_to_date(n);
    ASSERT_EQ(date_to_day_number(stored), n) << stored;
    // YYYYMMDD texts sort in date order, so a strict increase proves that no two day numbers share
    // a date.
    ASSERT_GT(stored, previous);
    previous = stored;
  }
}

TEST(DayNumber, BlankAndOutOfRange) {
  EXPECT_EQ(date_to_day_number("        "), 0);
  EXPECT_EQ(date_to_day_number(""), 0);
  EXPECT_EQ(date_to_day_number("19861301"), 0);
  EXPECT_EQ(date_to_day_number("19860001"), 0);
  EXPECT_EQ(date_to_day_number("9E991231"), 0);  // a year that reads as a huge number
  EXPECT_EQ(date_to_day_number("00000101"), 1721060);
  EXPECT_EQ(day_number_to_date(0), "        ");
  EXPECT_EQ(day_number_to_date(-5), "        ");
  EXPECT_EQ(day_number_to_date(1e300), "        ");
  EXPECT_EQ(day_number_to_date(2451545.75), "20000101");  // the whole part counts
  EXPECT_EQ(day_number_to_date(date_to_day_number("99991231")), "99991231");
  // The day after 31 December 9999 would need a five-digit year, which the eight characters cannot
  // hold.
  EXPECT_EQ(day_number_to_date(date_to_day_number("99991231") + 1), "        ");
}

TEST(ShowDate, MonthDayYear) {
  EXPECT_EQ(show_date("19860704", "-"), "07-04-1986");
  EXPECT_EQ(show_date("19871225", "/"), "12/25/1987");
  EXPECT_EQ(show_date("        ", "-"), "          ");
  EXPECT_EQ(show_date("", "-"), "          ");
}

TEST(FormatNumber, RoundedAndRightAligned) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  // Halves round away from zero, and a negative value that rounds to zero keeps its sign. In
  // exponent form "D+20" takes four characters, so width 10 leaves six for the mantissa: 1.2345678
  // is cut to 1.2345, not rounded to 1.2346.
  const Case cases[] = {
      {-0.001, 6, 2, " -0.00"},
      {2.5, 4, 0, "   3"},
      {-2.5, 4, 0, "  -3"},
      {12345.6, 5, 1, "*****"},
      {7, 3, 0, "  7"},
      {1234.567, 7, 2, "1234.57"},
      {1234.567, 6, 2, "******"},
      {0.05, 4, 1, " 0.1"},
      {0, 5, 3, "0.000"},
      {3.14159, 8, 4, "  3.1416"},
      {-12.5, 6, 1, " -12.5"},
      {99.995, 6, 2, "100.00"},
      {1.5, 4, -1, "   2"},  // negative decimals count as none
      {1.25, 20, 18, "1.250000000000000000"},
      {1e20, 10, 0, "     1D+20"},                   // whole part in exponent form
      {1.2345678901234567e20, 10, 2, "1.2345D+20"},  // mantissa cut to fit, no decimals
      {-1.2345678901234567e20, 10, 0, "-1.234D+20"},
      {1.2345678901234567e20, 4, 0, "****"},
      {5, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
  }
}

TEST(FormatNumber, NotANumberFillsTheWidthWithAsterisks) {
  EXPECT_EQ(format_number(std::numeric_limits<double>::infinity(), 4, 0), "****");
  EXPECT_EQ(format_number(std::nan(""), 3, 1), "***");
}

TEST(FitText, CutAtNulThenPadOrCut) {
  EXPECT_EQ(fit_text("abc", 5), "abc  ");
  EXPECT_EQ(fit_text("abcdef", 3), "abc");
  // The explicit length carries the NUL and "cd" into the string; a plain literal would already
  // end at "ab".
  EXPECT_EQ(fit_text(std::string("ab\0cd", 5), 4), "ab  ");
  EXPECT_EQ(fit_text("abc", 0), "");
}

TEST(UnsignedValues, CarriedInSixteenBits) {
  EXPECT_EQ(unsigned_to_int(40000), -25536);
  EXPECT_EQ(int_to_unsigned(-25536), 40000);
  EXPECT_EQ(int_to_unsigned(1234), 1234);
  EXPECT_EQ(int_to_unsigned(-1), 65535);
  struct Case {
    double value;
    int16_t stored;
  };
  // Values outside 0 to 65535 are clamped, not wrapped: 65536 gives -1, the bits of 65535, where
  // wrapping would give 0.
  const Case cases[] = {{0, 0},      {-7, 0},     {1.4, 1},  {32767, 32767}, {32768, -32768},
                        {65535, -1}, {65536, -1}, {1e9, -1}, {65535.4, -1},  {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(unsigned_to_int(c.value), c.stored) << c.value;
}

}  // namespace
}  // namespace kv::common
