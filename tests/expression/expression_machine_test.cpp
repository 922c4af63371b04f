// The evaluator's stack machine: operators and their type rules, operands, the stack limits, the
// end-of-code checks, and damaged code.
#include <gtest/gtest.h>

#include <random>

#include "expression/expression_errors.h"
#include "tests/expression/expression_test_support.h"

namespace kv::expr {
namespace {

using namespace kv::test::expr_code;

struct Case {
  // Names the row in a failure message.
  const char* what;
  std::string code;
  std::string text;
  char type;
  int decimals;
};

class ExpressionMachine : public ::testing::Test {
 protected:
  // Evaluates against the present state of `db_`, so a test may change the record between two
  // calls, as the field operand test does.
  void ExpectValue(const Case& c) {
    EvalOutputs out = db_.Evaluate(c.code);
    EXPECT_EQ(out.EvalError, 0) << c.what;
    EXPECT_EQ(out.ResultText, c.text) << c.what;
    EXPECT_EQ(out.ResultType, c.type) << c.what;
    EXPECT_EQ(out.ResultDecimals, c.decimals) << c.what;
  }
  int ErrorOf(const std::string& code) { return db_.Evaluate(code).EvalError; }

  kv::test::SampleDatabase db_;
};

// The operand pushed first is the left one: 7, 10, subtract gives -3. The decimals follow the
// operator and not the digits shown: addition takes the larger count, 2.5 * 4 reports 1, and 1 / 4
// reports 0 although its text is " 0.25".
TEST_F(ExpressionMachine, OperatorsFollowTheirTypeRules) {
  // Equality of texts is not symmetric. The first operand is cut to the length of the second, so
  // "ABC" = "AB" holds, while "AB" = "ABC" does not. Bytes compare as unsigned values: 0xE9 is 233
  // and sorts after "z"; as a signed char it would be -23 and sort before it.
  const Case cases[] = {
      {"N + N", Num("2") + Num("3") + Op(kAdd), " 5", 'N', 0},
      {"decimals: the larger", Num("1.5", 1) + Num("2.25", 2) + Op(kAdd), " 3.75", 'N', 2},
      {"C + C joins", Txt("ab  ") + Txt("cd") + Op(kAdd), "ab  cd", 'C', 0},
      {"C - C drops the first's trailing blanks", Txt("ab  ") + Txt("cd") + Op(kSubtract), "abcd", 'C', 0},
      {"D + N across a year end", Dat("2451544") + Num("1") + Op(kAdd), " 2451545", 'D', 0},
      {"N + D", Num("1", 1) + Dat("2451544") + Op(kAdd), " 2451545", 'D', 0},
      {"D - N", Dat("2451545") + Num("31") + Op(kSubtract), " 2451514", 'D', 0},
      {"D - D is a number", Dat("2451545") + Dat("2451514") + Op(kSubtract), " 31", 'N', 0},
      {"N - N below 0", Num("7") + Num("10") + Op(kSubtract), "-3", 'N', 0},
      {"N * N", Num("2.5", 1) + Num("4") + Op(kMultiply), " 10", 'N', 1},
      {"N / N", Num("1") + Num("4") + Op(kDivide), " 0.25", 'N', 0},
      {"N ^ N", Num("2") + Num("10") + Op(kPower), " 1024", 'N', 0},
      {"negation keeps decimals", Num("3.5", 1) + Op(kNegate), "-3.5", 'N', 1},
      {"C = shorter C: first cut to the second", Txt("ABC") + Txt("AB") + Op(kEqual), "Y", 'L', 0},
      {"C = longer C", Txt("AB") + Txt("ABC") + Op(kEqual), "N", 'L', 0},
      {"C > C byte by byte", Txt("ABD") + Txt("ABC") + Op(kGreater), "Y", 'L', 0},
      {"codes above 127 sort high", Txt("\xE9") + Txt("z") + Op(kGreater), "Y", 'L', 0},
      {"N < N", Num("2") + Num("3") + Op(kLess), "Y", 'L', 0},
      {"N >= N", Num("2") + Num("2") + Op(kGreaterEqual), "Y", 'L', 0},
      {"N <= N", Num("3") + Num("2") + Op(kLessEqual), "N", 'L', 0},
      {"N <> N", Num("3") + Num("2") + Op(kNotEqual), "Y", 'L', 0},
      {"D > D", Dat("2451545") + Dat("2451544") + Op(kGreater), "Y", 'L', 0},
      {"L = L", True() + False() + Op(kEqual), "N", 'L', 0},
      {"$ finds a part", Txt("ew") + Txt("new york") + Op(kContainedIn), "Y", 'L', 0},
      {"$ misses", Txt("x") + Txt("new york") + Op(kContainedIn), "N", 'L', 0},
      {"or", False() + True() + Op(kOr), "Y", 'L', 0},
      {"and", True() + False() + Op(kAnd), "N", 'L', 0},
      {"not", False() + Op(kNot), "Y", 'L', 0},
  };
  for (const Case& c : cases) ExpectValue(c);
}

// The order of the operands counts as well as their types: a date minus a number is allowed, a
// number minus a date is not. Two dates can be subtracted but not added. A number never equals a
// text, even when both read 1.
TEST_F(ExpressionMachine, WrongOperandTypesAreTypeMismatch) {
  const std::string codes[] = {
      Num("1") + Txt("a") + Op(kAdd),
      Txt("a") + Txt("b") + Op(kMultiply),
      Dat("1") + Dat("2") + Op(kAdd),
      Num("1") + Dat("2") + Op(kSubtract),
      True() + True() + Op(kAdd),
      Num("1") + Op(kNot),
      Txt("a") + Op(kNegate),
      Num("1") + Txt("1") + Op(kEqual),
      Num("1") + Txt("1") + Op(kContainedIn),
      Num("1") + True() + Op(kAnd),
      Txt("a") + Num("2") + Op(kPower),
      Num("1") + Txt("2") + Op(kDivide),
  };
  for (const std::string& code : codes) EXPECT_EQ(ErrorOf(code), kTypeMismatch);
}

// Here 0.5 is pushed with 0 decimals and still acts as 0.5: rounded to a whole number it would
// give -8 a valid power and no error. The last sum, 2E308, exceeds the largest double, about
// 1.8E308.
TEST_F(ExpressionMachine, ArithmeticFaultsAreErrorsNotValues) {
  EXPECT_EQ(ErrorOf(Num("1") + Num("0") + Op(kDivide)), kIllegalArguments);
  EXPECT_EQ(ErrorOf(Num("-8") + Num("0.5") + Op(kPower)), kIllegalArguments);  // no real root
  EXPECT_EQ(ErrorOf(Num("10") + Num("400") + Op(kPower)), kOverflow);
  EXPECT_EQ(ErrorOf(Num("1E308") + Num("1E308") + Op(kAdd)), kOverflow);
}

TEST_F(ExpressionMachine, FieldOperandsTakeTheirTypeAndWidth) {
  db_.values[1] = "annabelle1";  // longer than FIRST's 8 characters
  // The type letter in the code decides how the field's text is read. NAME fetched as a number is
  // therefore 0, because "Smith" has no digits to read.
  const Case cases[] = {
      {"C padded to the width", Fld('C', 1), "Smith     ", 'C', 0},
      {"C cut to the width", Fld('C', 2), "annabell", 'C', 0},
      {"N with the field's decimals", Fld('N', 3), " 123.45", 'N', 2},
      {"negative N", Fld('N', 4), "-7", 'N', 0},
      {"D as its day number", Fld('D', 5), " 2446491", 'D', 0},
      {"L from y", Fld('L', 6), "Y", 'L', 0},
      {"any other letter keeps the text", Fld('M', 7), "         1", 'M', 0},
      {"the operand's type wins over the field's", Fld('N', 1), " 0", 'N', 0},
  };
  for (const Case& c : cases) ExpectValue(c);

  db_.values[4] = "        ";
  ExpectValue({"blank date", Fld('D', 5), " 0", 'D', 0});
  db_.values.resize(2);  // a record shorter than the field table: the rest is blank
  // CITY is no longer in the record, but its width still comes from the field table, so the result
  // is 12 blanks.
  ExpectValue({"missing value", Fld('C', 8), std::string(12, ' '), 'C', 0});
}

// The sample has 8 fields numbered from 1, so 0 and 9 are the nearest numbers outside the table.
TEST_F(ExpressionMachine, FieldNumbersOutsideTheTableAreBadFieldFetch) {
  EXPECT_EQ(ErrorOf(Fld('C', 0)), kBadFieldFetch);
  EXPECT_EQ(ErrorOf(Fld('C', 9)), kBadFieldFetch);
  db_.block.field_count = 400;  // a damaged count never reaches past the 148 field slots
  EXPECT_EQ(ErrorOf(Fld('C', 200)), kBadFieldFetch);
}

TEST_F(ExpressionMachine, StackHoldsTwentyValuesAtTheSharedLimit) {
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += Num("1");
  std::string sum = twenty;
  // An addition takes two values and leaves one, so twenty operands need 19 of them to end with
  // the single value a finished expression must leave.
  for (int i = 0; i < 19; ++i) sum += Op(kAdd);
  ExpectValue({"twenty operands", sum, " 20", 'N', 0});
  EXPECT_EQ(ErrorOf(twenty + Num("1")), kStackOverflow);

  // A limit of 4 still lets five values onto the stack, as the next line expects error 0, and the
  // sixth push fails.
  db_.block.stack_limit = 4;
  std::string five = Num("1") + Num("1") + Num("1") + Num("1") + Num("1");
  EXPECT_EQ(ErrorOf(five + Op(kAdd) + Op(kAdd) + Op(kAdd) + Op(kAdd)), 0);
  EXPECT_EQ(ErrorOf(five + Num("1")), kStackOverflow);

  // The limit comes from the shared block and may be larger than the stack itself; the 21st push
  // must fail all the same.
  db_.block.stack_limit = 50;  // beyond the 20 entries: the entries win
  EXPECT_EQ(ErrorOf(twenty + Num("1")), kStackOverflow);
}

// An operator or function needs its full number of operands, so MAX with one value fails just as
// MAX with none does. At the end exactly one value may remain; a second one is reported as extra
// operands.
TEST_F(ExpressionMachine, StackEmptyAndExtraOperands) {
  EXPECT_EQ(ErrorOf(Num("1") + Op(kAdd)), kStackEmpty);
  EXPECT_EQ(ErrorOf(Op(kNot)), kStackEmpty);
  EXPECT_EQ(ErrorOf(Fn(53)), kStackEmpty);  // MAX without arguments
  EXPECT_EQ(ErrorOf(Num("1") + Fn(53)), kStackEmpty);
  EXPECT_EQ(ErrorOf(Num("1") + Num("2")), kExtraOperands);
}

// Two numbers are pushed first so that the unknown code itself gets judged. Without them the
// missing operands would be reported instead, as the 0xFF line shows. Function numbers run from 1
// to 60, so 0 and 61 are the nearest invalid ones.
TEST_F(ExpressionMachine, UnknownCodesAreIllegalAfterTheirOperands) {
  EXPECT_EQ(ErrorOf(Num("1") + Num("2") + Op(0x00)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Num("1") + Num("2") + Op(0xF6)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Num("1") + Num("2") + Op(0x77)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Op(0xFF)), kStackEmpty);  // the two operands are taken first
  EXPECT_EQ(ErrorOf(Fn(0)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Fn(61)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Op(kCall)), kIllegalOpCode);  // the function number beyond the end reads as 0
}

// The letter at a function's position in `function_types` tells how many arguments to take. When
// it is missing, or disagrees with what the function needs, the call must be refused before the
// function works on the wrong arguments.
TEST_F(ExpressionMachine, DamagedFunctionLettersNeverMisleadAHandler) {
  db_.block.function_types = "ET";  // too short for LEN (function 3)
  EXPECT_EQ(ErrorOf(Txt("abc") + Fn(3)), kIllegalOpCode);
  // LEN needs one argument and is refused although two texts are there; AT needs two, so the same
  // letter suits it.
  db_.block.function_types = std::string(60, 'T');  // every function taking two arguments
  EXPECT_EQ(ErrorOf(Txt("abc") + Txt("abc") + Fn(3)), kIllegalOpCode);
  EXPECT_EQ(ErrorOf(Txt("b") + Txt("abc") + Fn(2)), 0);  // AT really takes two
}

TEST_F(ExpressionMachine, OperandsCutShortAtTheEndOfTheCode) {
  ExpectValue({"text without its 0 byte", Op(kPushText) + "abc", "abc", 'C', 0});
  ExpectValue({"number without its bytes", Op(kPushNumber), " 0", 'N', 0});
  // A numeric constant is a decimals byte followed by 8 characters. Just four of them are present,
  // and they still read as 12 with 1 decimal.
  ExpectValue({"number with half its bytes", Op(kPushNumber) + Op(1) + "  12", " 12", 'N', 1});
  EXPECT_EQ(ErrorOf(Op(kPushField) + "C"), kBadFieldFetch);
}

TEST_F(ExpressionMachine, EmptyCodeLeavesTheOutputsAsTheyWere) {
  // The outputs are filled beforehand and EvaluateExpression is called directly, because Evaluate
  // starts with new outputs and could not show that the old ones were kept.
  EvalOutputs out;
  out.ResultText = "kept";
  out.ResultType = 'C';
  out.ResultDecimals = 3;
  EvalInputs inputs{db_.block, EvalRecord{db_.values, false}, true, db_.services};
  EvaluateExpression(inputs, "", out);
  EXPECT_EQ(out.EvalError, kEmptyExpression);
  EXPECT_EQ(out.ResultText, "kept");
  EXPECT_EQ(out.ResultType, 'C');
  EXPECT_EQ(out.ResultDecimals, 3);
}

// Unlike empty code, an expression that fails while running does overwrite the outputs: they
// become an empty text of type N with 0 decimals.
TEST_F(ExpressionMachine, AnErrorLeavesAnEmptyNumber) {
  EvalOutputs out = db_.Evaluate(Txt("abc") + Num("1") + Op(kAdd));
  EXPECT_EQ(out.EvalError, kTypeMismatch);
  EXPECT_EQ(out.ResultText, "");
  EXPECT_EQ(out.ResultType, 'N');
  EXPECT_EQ(out.ResultDecimals, 0);
}

TEST_F(ExpressionMachine, TextsBuiltLongerThan254AreCut) {
  // Each text fits within the limit by itself; the joined 400 characters do not.
  std::string long_text(200, 'x');
  EvalOutputs out = db_.Evaluate(Txt(long_text) + Txt(long_text) + Op(kAdd));
  EXPECT_EQ(out.ResultText, std::string(254, 'x'));
}

// Random byte strings over the codes the machine knows (and a few it does not) must end in a
// result or a known error, never in a crash or a read outside the code (the sanitizer build
// checks the latter).
TEST_F(ExpressionMachine, RandomCodeEndsInAResultOrAKnownError) {
  // Bytes that act as operators are mixed with letters, digits and small numbers, so that operands
  // are sometimes well formed and sometimes cut short or misread.
  const uint8_t alphabet[] = {0x40, 0x50, 0x60, 0x70, 0x72, 0x75, 0x76, 0x90, 0x91, 0xA0, 0xA1, 0xB0,
                              0xC0, 0xD0, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0x00, 0x01, 0x05, 0x2B,
                              0x3C, 'C',  'N',  'D',  'L',  '1',  '9',  ' ',  0xFF, 0x07, 0x43, 0x14};
  // The fixed seed gives the same codes on every run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(1234);
  // Both bounds of a distribution are included, hence the - 1. The elements are one byte wide, so
  // sizeof gives their count.
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1), length(1, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string code;
    // The length is drawn once, when the loop starts, and is at least 1, so the code is never
    // empty.
    for (size_t i = length(random); i > 0; --i) code += static_cast<char>(alphabet[pick(random)]);
    // Even rounds run in display mode and odd ones in key mode.
    EvalOutputs out = db_.Evaluate(code, round % 2 == 0);
    // The first bad result ends the test and prints its error code, so thousands of later rounds
    // do not bury it.
    ASSERT_TRUE(out.EvalError == 0 || (out.EvalError >= 2 && out.EvalError <= 9)) << out.EvalError;
    ASSERT_LE(out.ResultText.size(), 254u);
  }
}

}  // namespace
}  // namespace kv::expr
