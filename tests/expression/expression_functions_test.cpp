// The evaluator's 60 functions: a table of calls with the value each gives, the range errors, the
// rounding of ROUND, STR and ZBLANK, dates across month and year ends, weekdays, INVERT in display
// and key mode, and DATE and TIME from the PC's clock.
#include <gtest/gtest.h>

#include "common/basic_numbers.h"
#include "expression/expression_errors.h"
#include "tests/expression/expression_test_support.h"
#include "tests/support/temp_pc.h"

namespace kv::expr {
namespace {

using namespace kv::test::expr_code;

// One row of a table test. The text is compared exactly, blanks included: a number that is not
// negative starts with a blank where a negative one has its minus sign, so 65 is " 65" and -3 is
// "-3".
struct Case {
  std::string code;
  std::string text;
  char type;
  // Checked apart from the digits in `text`, since the two need not agree: EXP of 1 shows fifteen
  // digits after the point but reports 4 decimals, and RAND gives " 0.25" with 6.
  int decimals;
};

class ExpressionFunctions : public ::testing::Test {
 protected:
  // Runs the rows against `db_` as it stands at the call, so a change to the block or the values
  // has to come before it. Rows count from 1 in the order written, and a failed EXPECT does not
  // stop the rows after it.
  void ExpectAll(std::initializer_list<Case> cases) {
    int row = 0;
    for (const Case& c : cases) {
      ++row;
      // Display mode is the default of Evaluate; the INVERT test below passes the mode itself.
      EvalOutputs out = db_.Evaluate(c.code);
      EXPECT_EQ(out.EvalError, 0) << "row " << row;
      EXPECT_EQ(out.ResultText, c.text) << "row " << row;
      EXPECT_EQ(out.ResultType, c.type) << "row " << row;
      EXPECT_EQ(out.ResultDecimals, c.decimals) << "row " << row;
    }
  }
  int ErrorOf(const std::string& code) { return db_.Evaluate(code).EvalError; }
  // Drops the error code, so a failed evaluation shows up here just as a text that differs from
  // the expected one.
  std::string TextOf(const std::string& code) { return db_.Evaluate(code).ResultText; }

  // GoogleTest builds a new fixture for each test, so a test may change the block, the values or
  // the deleted mark without putting them back.
  kv::test::SampleDatabase db_;
};

// Arguments are pushed in order and the call comes last. Positions count from 1: SUBSTR of
// "abcdef" from 2 for 3 gives "bcd". A field arrives padded to its width, so LEN of NAME is 10
// although the value is "Smith", and UPPER of CITY keeps its four trailing blanks.
TEST_F(ExpressionFunctions, TextFunctions) {
  // Several rows pin down edge values that are not errors. AT gives 7 for "rk" in "new york" and 0
  // when nothing is found. SPACE of a negative count is empty, and CHR of 300 is a zero byte.
  // STUFF takes out 3 characters from position 2 and puts "XY" there, giving "aXYef"; a start past
  // the end, such as 10 in "abc", appends instead.
  ExpectAll({
      {Txt("A") + Fn(1), " 65", 'N', 0},  // ASC
      {Txt("") + Fn(1), " 0", 'N', 0},
      {Txt("rk") + Fld('C', 8) + Fn(2), " 7", 'N', 0},  // AT
      {Txt("z") + Fld('C', 8) + Fn(2), " 0", 'N', 0},
      {Fld('C', 1) + Fn(3), " 10", 'N', 0},   // LEN
      {Txt("AbC1") + Fn(4), "abc1", 'C', 0},  // LOWER
      {Num("3") + Fn(5), "   ", 'C', 0},      // SPACE
      {Num("-2") + Fn(5), "", 'C', 0},
      {Txt("ab \t\x01") + Fn(6), "ab", 'C', 0},       // TRIM
      {Fld('C', 8) + Fn(7), "NEW YORK    ", 'C', 0},  // UPPER
      {Txt(" 12.5xyz") + Fn(8), " 12.5", 'N', 0},     // VAL
      {Num("65") + Fn(9), "A", 'C', 0},               // CHR
      {Num("300") + Fn(9), std::string(1, '\0'), 'C', 0},
      {Txt("abcdef") + Num("3") + Fn(10), "cdef", 'C', 0},  // SUBSTR
      {Txt("abc") + Num("5") + Fn(10), "", 'C', 0},
      {Txt("abc") + Num("1.5", 1) + Fn(10), "bc", 'C', 0},  // int(x) rounds
      {Txt("abcdef") + Num("2") + Num("3") + Fn(11), "bcd", 'C', 0},
      {Txt("abc") + Num("2") + Num("0") + Fn(11), "", 'C', 0},
      {Txt("anna maria") + Fn(40), "Anna maria", 'C', 0},                      // F_UPPER
      {Txt("o'neil mc-donald 2nd") + Fn(39), "O'neil Mc-Donald 2nd", 'C', 0},  // W_UPPER
      {Txt("ab") + Num("3") + Fn(41), "ababab", 'C', 0},                       // REPLICATE
      {Txt("  \t") + Fn(42), "Y", 'L', 0},                                     // ISBLANK
      {Txt(" a") + Fn(42), "N", 'L', 0},
      {Txt("b1") + Fn(48), "Y", 'L', 0},  // ISALPHA
      {Txt("1b") + Fn(48), "N", 'L', 0},
      {Txt("a") + Fn(49), "Y", 'L', 0},  // ISLOWER
      {Txt("A") + Fn(49), "N", 'L', 0},
      {Txt("A") + Fn(50), "Y", 'L', 0},  // ISUPPER
      {Txt("") + Fn(50), "N", 'L', 0},
      {Txt("abc") + Num("2") + Fn(51), "ab", 'C', 0},  // LEFT
      {Txt("abc") + Num("0") + Fn(51), "", 'C', 0},
      {Txt("  ab ") + Fn(52), "ab ", 'C', 0},          // LTRIM
      {Txt("abc") + Num("2") + Fn(57), "bc", 'C', 0},  // RIGHT
      {Txt("abc") + Num("5") + Fn(57), "abc", 'C', 0},
      {Txt("abc") + Num("0") + Fn(57), "", 'C', 0},
      {Txt("ab  ") + Fn(58), "ab", 'C', 0},                                         // RTRIM
      {Txt("abcdef") + Num("2") + Num("3") + Txt("XY") + Fn(59), "aXYef", 'C', 0},  // STUFF
      {Txt("abc") + Num("10") + Num("0") + Txt("Z") + Fn(59), "abcZ", 'C', 0},
      {Txt("") + Num("1") + Num("0") + Txt("Z") + Fn(59), "Z", 'C', 0},
  });
  // A count above the longest text is cut to 254 without an error, whereas 40000 is refused in the
  // range test below.
  EXPECT_EQ(TextOf(Num("300") + Fn(5)), std::string(254, ' '));
}

// Blanks separate the words. In " x  y" the leading blank stays with word 1, and the two blanks
// before "y" count as one gap, so word 2 is "y". Asking for a word past the last gives an empty
// text, while word 0 is an error.
TEST_F(ExpressionFunctions, WordSkipsToTheKthWord) {
  ExpectAll({
      {Txt("alpha beta gamma") + Num("2") + Fn(37), "beta", 'C', 0},
      {Txt("12/31/99 noon") + Num("1") + Fn(37), "12/31/99", 'C', 0},  // / belongs to a word
      {Txt("a, b;  c") + Num("2") + Fn(37), "b", 'C', 0},              // so does ","
      {Txt(" x  y") + Num("1") + Fn(37), " x", 'C', 0},                // word 1 starts at position 1
      {Txt(" x  y") + Num("2") + Fn(37), "y", 'C', 0},
      {Txt("a b") + Num("3") + Fn(37), "", 'C', 0},
      {Txt("") + Num("1") + Fn(37), "", 'C', 0},
  });
}

// INT goes down to the next whole number, not towards zero: -2.5 gives -3. MOD follows the same
// rule, so -7 MOD 3 is -7 + 9 = 2 and not -1. MAX and MIN report 0 decimals even when the value
// they return is 1.5. RAND is fixed because the sample services return 0.25.
TEST_F(ExpressionFunctions, NumericFunctions) {
  ExpectAll({
      {Num("1") + Fn(25), " 2.718281828459045", 'N', 4},  // EXP
      {Num("-2.5", 1) + Fn(26), "-3", 'N', 0},            // INT
      {Num("2.7", 1) + Fn(26), " 2", 'N', 0},
      {Num("1") + Fn(27), " 0", 'N', 4},             // LOG
      {Num("16") + Fn(29), " 4", 'N', 4},            // SQRT
      {Num("-3.5", 1) + Fn(34), " 3.5", 'N', 1},     // ABS
      {Num("7") + Num("3") + Fn(35), " 1", 'N', 0},  // MOD
      {Num("-7") + Num("3") + Fn(35), " 2", 'N', 0},
      {Fn(36), " 0.25", 'N', 6},                            // RAND
      {Num("1.5", 1) + Num("2") + Fn(53), " 2", 'N', 0},    // MAX
      {Num("1.5", 1) + Num("2") + Fn(54), " 1.5", 'N', 0},  // MIN
  });
}

// Halves move away from zero on both sides, so -2.5 becomes -3 and 2.5 becomes 3. ROUND reports
// its second argument as the decimals, even for 7 rounded to 2 places, where the text stays " 7".
TEST_F(ExpressionFunctions, RoundStrAndZblankRoundHalvesAwayFromZero) {
  // STR without a width fills 10 characters. A width too small drops digits from the left, so 1234
  // in 3 characters is "234". A negative value that rounds to zero keeps its sign, as in " -0.00".
  // ZBLANK rounds to the decimals its argument carries: 2.5 pushed with 0 decimals gives "3", and
  // 0.001 with 2 decimals becomes zero and therefore an empty text.
  ExpectAll({
      {Num("-2.5", 1) + Num("0") + Fn(28), "-3", 'N', 0},
      {Num("2.5", 1) + Num("0") + Fn(28), " 3", 'N', 0},
      {Num("2.25", 2) + Num("1") + Fn(28), " 2.3", 'N', 1},
      {Num("2.675", 3) + Num("2") + Fn(28), " 2.68", 'N', 2},  // 2.675 is 2.67499.. as a double
      {Num("7") + Num("2") + Fn(28), " 7", 'N', 2},
      {Num("3.7", 1) + Fn(44), "         4", 'C', 0},
      {Num("-2.5", 1) + Fn(44), "        -3", 'C', 0},
      {Num("1234") + Num("3") + Fn(45), "234", 'C', 0},  // the first characters go
      {Num("3.14159", 5) + Num("8") + Num("2") + Fn(46), "    3.14", 'C', 0},
      {Num("7") + Num("6") + Num("2") + Fn(46), "  7.00", 'C', 0},
      {Num("-0.001", 3) + Num("6") + Num("2") + Fn(46), " -0.00", 'C', 0},
      {Num("1E+20") + Num("25") + Num("1") + Fn(46), "  100000000000000000000.0", 'C', 0},
      {Fld('N', 3) + Fn(38), "123.45", 'C', 0},  // ZBLANK
      {Num("2.5") + Fn(38), "3", 'C', 0},
      {Num("0.001", 2) + Fn(38), "", 'C', 0},
  });
}

// The bounds follow from two rules: positions and word numbers start at 1, and a text holds at
// most 254 characters. Thus 0 and 255 fail as SUBSTR starts, and "ab" repeated 128 times would
// need 256 characters. MOD also refuses a negative divisor, not just zero.
TEST_F(ExpressionFunctions, ArgumentsOutOfRangeAreIllegalArguments) {
  const std::string codes[] = {
      Txt("abc") + Num("0") + Fn(10),  // SUBSTR from 0
      Txt("abc") + Num("255") + Fn(10),
      Txt("abc") + Num("1") + Num("255") + Fn(11),
      Txt("abc") + Num("1") + Num("-1") + Fn(11),
      Num("40000") + Fn(5),           // no 16-bit integer
      Num("0") + Fn(27),              // LOG
      Num("-1") + Fn(29),             // SQRT
      Num("1") + Num("-1") + Fn(28),  // ROUND
      Num("9") + Fn(31),              // FIELD beyond the field count
      Num("0") + Fn(31),
      Num("7") + Num("0") + Fn(35),  // MOD
      Num("7") + Num("-3") + Fn(35),
      Txt("a") + Num("0") + Fn(37),     // WORD
      Txt("ab") + Num("128") + Fn(41),  // REPLICATE beyond 254
      Txt("ab") + Num("-1") + Fn(41),
      Num("5") + Num("-1") + Fn(45),  // STR width
      Num("5") + Num("300") + Fn(45),
      Num("5") + Num("5") + Num("-1") + Fn(46),              // STR decimals
      Txt("abc") + Num("0") + Num("1") + Txt("Z") + Fn(59),  // STUFF
      Txt("abc") + Num("1") + Num("255") + Txt("Z") + Fn(59),
      Txt("13/01/86") + Fn(24),  // CTOD
  };
  // Printing the result text on a failure shows what the call gave in place of the error.
  for (const std::string& code : codes) EXPECT_EQ(ErrorOf(code), kIllegalArguments) << TextOf(code);
  // e to the 89th is about 4.5E+38. A double could hold that, so the limit expected of EXP lies
  // far below the range of a double.
  EXPECT_EQ(ErrorOf(Num("89") + Fn(25)), kOverflow);
}

// Nothing is converted to fit an argument: "1/1/90" reads like a date, yet DAY refuses it until
// CTOD has turned it into one. In the IIF row the condition is true and picks "a", and the call
// still fails, so both branches must have the same type whichever is taken.
TEST_F(ExpressionFunctions, ArgumentTypesAreChecked) {
  EXPECT_EQ(ErrorOf(Num("1") + Fn(3)), kTypeMismatch);                         // LEN of a number
  EXPECT_EQ(ErrorOf(Txt("a") + Txt("b") + Fn(10)), kTypeMismatch);             // SUBSTR position
  EXPECT_EQ(ErrorOf(Txt("1/1/90") + Fn(19)), kTypeMismatch);                   // DAY of a text
  EXPECT_EQ(ErrorOf(Num("1") + Txt("a") + Txt("b") + Fn(32)), kTypeMismatch);  // IF condition
  EXPECT_EQ(ErrorOf(True() + Txt("a") + Num("1") + Fn(47)), kTypeMismatch);    // IIF, two types
}

TEST_F(ExpressionFunctions, RecordAndDatabaseFunctions) {
  // IF and IIF take the condition, then the value for true, then the value for false. The result
  // carries the decimals of the chosen value: with a false condition 2 comes back with 0 decimals,
  // although the other branch has 1. The logical field holds a small "y" and counts as true.
  ExpectAll({
      {Fn(12), "N", 'L', 0},       // BOF
      {Fn(13), "N", 'L', 0},       // DELETED
      {Fn(14), "N", 'L', 0},       // EOF
      {Fn(15), " 3", 'N', 0},      // RECNO
      {Fn(30), "PEOPLE", 'C', 0},  // DBF
      {Num("2") + Fn(31), "FIRST", 'C', 0},
      {Fn(55), " 10", 'N', 0},  // RECCOUNT
      {Fn(56), " 61", 'N', 0},  // RECSIZE
      {True() + Txt("a") + Txt("bb") + Fn(32), "a", 'C', 0},
      {False() + Num("1.5", 1) + Num("2") + Fn(32), " 2", 'N', 0},
      {Fld('L', 6) + Txt("yes") + Txt("no") + Fn(47), "yes", 'C', 0},
  });
  db_.deleted = true;
  // The sample has 10 records, so EOF is already true on the last one and not just past it.
  db_.block.record_number = 10;
  EXPECT_EQ(TextOf(Fn(13)), "Y");
  EXPECT_EQ(TextOf(Fn(14)), "Y");
  // Record numbers start at 1, so 0 stands before the first record and makes BOF true.
  db_.block.record_number = 0;
  EXPECT_EQ(TextOf(Fn(12)), "Y");
  // The largest 16-bit record number has to come out as 65535; read as a signed number it would be
  // -1.
  db_.block.record_number = 65535;
  EXPECT_EQ(TextOf(Fn(15)), " 65535");
}

// The field text "19860301" is day number 2446491. CTOD of "7/4/86" takes the year as 1986 and
// gives 2446616, which is 125 days later. A text of blanks is no error for CTOD but gives day 0,
// the blank date.
TEST_F(ExpressionFunctions, DateFunctionsReadTheWordTablesAndSeparator) {
  ExpectAll({
      {Fld('D', 5) + Fn(16), "Saturday", 'C', 0},    // CDOW, 1 March 1986
      {Fld('D', 5) + Fn(17), "March", 'C', 0},       // CMONTH
      {Fld('D', 5) + Fn(19), " 1", 'N', 0},          // DAY
      {Fld('D', 5) + Fn(20), " 7", 'N', 0},          // DOW
      {Fld('D', 5) + Fn(21), "03-01-1986", 'C', 0},  // DTOC
      {Fld('D', 5) + Fn(22), " 3", 'N', 0},          // MONTH
      {Fld('D', 5) + Fn(23), " 1986", 'N', 0},       // YEAR
      {Fld('D', 5) + Fn(60), "19860301", 'C', 0},    // CDATE
      {Txt("7/4/86") + Fn(24), " 2446616", 'D', 0},  // CTOD
      {Txt("   ") + Fn(24), " 0", 'D', 0},
      {Fn(18), " 2451544", 'D', 0},  // DATE
      {Fn(33), "23:59:58", 'C', 0},  // TIME
  });
  // The separator and the names are looked up in the shared block at each evaluation, so a change
  // takes effect at once. Both tables are indexed from 1: March is entry 3 and Saturday entry 7.
  db_.block.date_separator = "/";
  db_.block.month_name[3] = "Mars";
  db_.block.day_name[7] = "Samedi";
  EXPECT_EQ(TextOf(Fld('D', 5) + Fn(21)), "03/01/1986");
  EXPECT_EQ(TextOf(Fld('D', 5) + Fn(17)), "Mars");
  EXPECT_EQ(TextOf(Fld('D', 5) + Fn(16)), "Samedi");
}

TEST_F(ExpressionFunctions, TheBlankDateHasNoParts) {
  // `values` counts from 0 and field numbers from 1, so this is field 5, BORN. Its parts come out
  // empty or 0, but DTOC and CDATE still give blanks of their usual widths, 10 and 8.
  db_.values[4] = "        ";
  ExpectAll({
      {Fld('D', 5) + Fn(16), "", 'C', 0},
      {Fld('D', 5) + Fn(17), "", 'C', 0},
      {Fld('D', 5) + Fn(19), " 0", 'N', 0},
      {Fld('D', 5) + Fn(20), " 0", 'N', 0},
      {Fld('D', 5) + Fn(21), std::string(10, ' '), 'C', 0},
      {Fld('D', 5) + Fn(60), std::string(8, ' '), 'C', 0},
  });
}

TEST_F(ExpressionFunctions, DatesAcrossMonthAndYearEnds) {
  struct Step {
    const char* date;
    const char* days;
    const char* shown;
  };
  // The rows cover both kinds of February: 2000 has a 29th although it is a century year, and 2001
  // has none. Adding 366 to the last day of 1987 lands on the last day of 1988, because 1988 is a
  // leap year.
  const Step steps[] = {
      {"12/31/1999", "1", "01-01-2000"},  {"02/28/2000", "1", "02-29-2000"},   {"02/29/1988", "1", "03-01-1988"},
      {"02/28/2001", "1", "03-01-2001"},  {"01/31/1986", "1", "02-01-1986"},   {"01/01/2000", "-1", "12-31-1999"},
      {"03/01/2000", "-1", "02-29-2000"}, {"12/31/1987", "366", "12-31-1988"},
  };
  for (const Step& s : steps) {
    // A minus sign turns into a push of the bare number followed by kNegate, so "-1" runs as push
    // 1, negate, add.
    std::string days = s.days[0] == '-' ? Num(s.days + 1) + Op(kNegate) : Num(s.days);
    // The text goes through CTOD to a day number, the days are added to that, and DTOC turns the
    // sum back into text. An error in any of the three steps shows up here.
    EXPECT_EQ(TextOf(Txt(s.date) + Fn(24) + days + Op(kAdd) + Fn(21)), s.shown) << s.date;
  }
  EXPECT_EQ(TextOf(Fn(18) + Num("1") + Op(kAdd) + Fn(21)), "01-01-2000");  // DATE() + 1
  EXPECT_EQ(TextOf(Txt("03/01/2000") + Fn(24) + Txt("02/01/2000") + Fn(24) + Op(kSubtract)), " 29");
}

// The dates run from 1776 to 9999 and so cross century years without a leap day, such as 1800 and
// 1900, where a wrong leap rule would shift the weekday.
TEST_F(ExpressionFunctions, WeekdaysAreTheTrueOnes) {
  struct Day {
    const char* date;
    const char* dow;
  };
  const Day days[] = {
      {"01/01/2000", " 7"}, {"03/01/1986", " 7"}, {"12/31/1999", " 6"}, {"01/02/2000", " 1"},
      {"07/04/1776", " 5"}, {"01/01/1800", " 4"}, {"02/29/2000", " 3"}, {"12/31/9999", " 6"},
  };
  for (const Day& d : days) EXPECT_EQ(TextOf(Txt(d.date) + Fn(24) + Fn(20)), d.dow) << d.date;
}

TEST_F(ExpressionFunctions, InvertPassesInDisplayModeAndInvertsInKeyMode) {
  // The type and decimals are the same in both modes; INVERT changes just the value.
  struct Row {
    std::string code;
    std::string display, key;
    char type;
    int decimals;
  };
  // A text byte b becomes 255 - b, so "A" (0x41) turns into 0xBE and 0xFF into a zero byte.
  // Numbers and day numbers change their sign, and logical values flip.
  const Row rows[] = {
      {Txt("AB") + Fn(43), "AB", "\xBE\xBD", 'C', 0},
      {Txt("\xFF") + Fn(43), "\xFF", std::string(1, '\0'), 'C', 0},
      {Fld('N', 3) + Fn(43), " 123.45", "-123.45", 'N', 2},
      {Fld('D', 5) + Fn(43), " 2446491", "-2446491", 'D', 0},
      {Fld('L', 6) + Fn(43), "Y", "N", 'L', 0},
      {False() + Fn(43), "N", "Y", 'L', 0},
  };
  for (const Row& r : rows) {
    for (bool display : {true, false}) {
      EvalOutputs out = db_.Evaluate(r.code, display);
      EXPECT_EQ(out.EvalError, 0);
      // The flag is set in display mode too, where the value passes through unchanged.
      EXPECT_TRUE(out.InvertUsed);
      EXPECT_EQ(out.ResultText, display ? r.display : r.key);
      EXPECT_EQ(out.ResultType, r.type);
      EXPECT_EQ(out.ResultDecimals, r.decimals);
    }
  }
  // Key mode alone does not set the flag; the code must call INVERT.
  EXPECT_FALSE(db_.Evaluate(Fld('C', 1), false).InvertUsed);
  // Inverted keys sort the other way round, which is what makes the index descending.
  std::string adams = db_.Evaluate(Txt("ADAMS") + Fn(43), false).ResultText;
  std::string baker = db_.Evaluate(Txt("BAKER") + Fn(43), false).ResultText;
  // std::string compares bytes as unsigned values. "A" inverts to 0xBE and "B" to 0xBD, so the key
  // of ADAMS is the greater one.
  EXPECT_GT(adams, baker);
}

TEST(ExpressionServices, DateAndTimeComeFromThePcClock) {
  kv::test::TempPc pc;
  kv::test::SampleDatabase db;
  // Replaces the fixed clock and random number that SampleDatabase sets up, so it has to come
  // before the first evaluation.
  db.services = DosEvalServices(pc.machine());
  EXPECT_EQ(db.Evaluate(Fn(18) + Fn(21)).ResultText, "12-23-2026");
  // Leaving out the last two characters keeps the test independent of the seconds.
  EXPECT_EQ(db.Evaluate(Fn(33)).ResultText.substr(0, 6), "10:30:");
  // The real random source has no fixed value, so the text is turned back into a number and only
  // its range is checked: 0 is allowed, 1 is not.
  double random = common::val(db.Evaluate(Fn(36)).ResultText);
  EXPECT_GE(random, 0.0);
  EXPECT_LT(random, 1.0);
}

}  // namespace
}  // namespace kv::expr
