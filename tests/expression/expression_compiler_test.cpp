// The key-expression compiler: expressions compiled and run by the evaluator over the sample record
// against hand-computed values, the key information an index needs, the byte code itself, and the
// errors with their positions.
#include <gtest/gtest.h>

#include <random>

#include "expression/expression_compiler.h"
#include "expression/expression_errors.h"
#include "tests/expression/expression_test_support.h"

namespace kv::expr {
namespace {

using namespace kv::test::expr_code;

// Compiles key expressions against the field layout of one sample database and runs the resulting
// code over a record of that same database, so the compiler's answers can be held against the
// evaluator's. The table tests cover values, key information, byte code and errors; the later ones
// probe the size limits and then feed in random text and random well-typed expressions. GoogleTest
// builds a new fixture for each test, so a test may change db_.block without touching the others.
class ExpressionCompiler : public ::testing::Test {
 protected:
  CompiledExpression Compile(std::string_view text) { return CompileExpression(text, db_.block); }

  kv::test::SampleDatabase db_;
};

TEST_F(ExpressionCompiler, CompiledCodeGivesTheHandComputedValue) {
  // value is the evaluator's text: a number that is not negative has a blank where the minus sign
  // would stand, so 14 is " 14" and -4 is "-4".
  struct Row {
    const char* text;
    const char* value;
    char type;
    int decimals;
  };
  // Several rows settle an order of work. 2 ^ 3 ^ 2 is 64 because powers group from the left (from
  // the right it would be 512), and -2 ^ 2 is -4 because the power comes before the sign. .T. .OR.
  // .F. .AND. .F. is Y only if .AND. binds tighter. NAME - FIRST drops the trailing blanks of
  // NAME, giving 5 + 8 = 13 characters, and MOD(-7, 3) is 2, with the sign of the divisor. 12.50 +
  // 1 shows as 13.5 yet reports 2 decimals.
  const Row rows[] = {
      {"2 + 3 * 4", " 14", 'N', 0},
      {"(2 + 3) * 4", " 20", 'N', 0},
      {"10 - 4 - 3", " 3", 'N', 0},
      {"8 / 4 / 2", " 1", 'N', 0},
      {"2 ^ 3 ^ 2", " 64", 'N', 0},
      {"-2 ^ 2", "-4", 'N', 0},
      {"2 * -3", "-6", 'N', 0},
      {"-COUNT", " 7", 'N', 0},
      {"12.50 + 1", " 13.5", 'N', 2},
      {".5 * 4", " 2", 'N', 1},
      {"1 + 2 = 3", "Y", 'L', 0},
      {".NOT. 1 > 2", "Y", 'L', 0},
      {".NOT. .T. .AND. .F.", "N", 'L', 0},
      {".T. .OR. .F. .AND. .F.", "Y", 'L', 0},
      {"COUNT < 0 .AND. AMOUNT >= 123.45", "Y", 'L', 0},
      {"NAME # 'Smith'", "N", 'L', 0},
      {"NAME <> 'Smyth'", "Y", 'L', 0},
      {"'ew' $ CITY", "Y", 'L', 0},
      {"NAME + FIRST", "Smith     anna    ", 'C', 0},
      {"NAME - FIRST", "Smithanna    ", 'C', 0},
      {"UPPER(SUBSTR(CITY, 5))", "YORK    ", 'C', 0},
      {"SUBSTR(CITY, 1, 3)", "new", 'C', 0},
      {"upper(name)", "SMITH     ", 'C', 0},
      {"STR(AMOUNT, 8, 1)", "   123.5", 'C', 0},
      {"STR(COUNT)", "        -7", 'C', 0},
      {"STR(AMOUNT, 4)", " 123", 'C', 0},
      {"LEN(TRIM(CITY))", " 8", 'N', 0},
      {"ROUND(AMOUNT * 1.1, 1)", " 135.8", 'N', 1},
      {"DTOC(BORN + 30)", "03-31-1986", 'C', 0},
      {"BORN - CTOD('01/01/1986')", " 59", 'N', 0},
      {"DATE() + 1", " 2451545", 'D', 0},
      {"IIF(PAID, 'paid', 'open')", "paid", 'C', 0},
      {"IF(COUNT > 0, AMOUNT, 0)", " 0", 'N', 0},
      {"MOD(COUNT, 3)", " 2", 'N', 0},
      {"RECNO() * 2", " 6", 'N', 0},
      {"\"it's\" + 'say \"hi\"'", "it'ssay \"hi\"", 'C', 0},
      {"W_UPPER(CITY)", "New York    ", 'C', 0},
      {"INVERT(NAME)", "Smith     ", 'C', 0},
  };
  for (const Row& r : rows) {
    CompiledExpression compiled = Compile(r.text);
    // A failed compilation leaves no code to run, so this stops the test, while the expectations
    // below let the remaining rows go on.
    ASSERT_TRUE(compiled.ok()) << r.text << ": " << compiled.message();
    expr::EvalOutputs out = db_.Evaluate(compiled.code);
    EXPECT_EQ(out.EvalError, 0) << r.text;
    EXPECT_EQ(out.ResultText, r.value) << r.text;
    EXPECT_EQ(out.ResultType, r.type) << r.text;
    EXPECT_EQ(out.ResultDecimals, r.decimals) << r.text;
    // The type worked out at compile time must agree with the one the evaluator reports for the
    // same code.
    EXPECT_EQ(compiled.result_type, r.type) << r.text;
  }
}

TEST_F(ExpressionCompiler, WorksOutWhatAnIndexNeeds) {
  struct Row {
    const char* text;
    char type;
    int decimals;
    char key_type;
    int key_length;
  };
  // Lengths come from field widths and constant arguments, not from the record's values.
  // SUBSTR(CITY, 5) of a 12-character field leaves 12 - 5 + 1 = 8, RIGHT(NAME, 40) is held to the
  // 10 characters of NAME, and IIF takes the longer branch, 12. Numeric and date keys are 8 long,
  // and a logical result becomes a character key of 1. AMOUNT * 1.5 keeps 2 decimals, the larger
  // count of the two operands rather than their sum.
  const Row rows[] = {
      {"NAME", 'C', 0, 'C', 10},
      {"NAME + FIRST", 'C', 0, 'C', 18},
      {"UPPER(NAME) + STR(AMOUNT, 8, 2)", 'C', 0, 'C', 18},
      {"SUBSTR(CITY, 5)", 'C', 0, 'C', 8},
      {"SUBSTR(CITY, 2, 3)", 'C', 0, 'C', 3},
      {"LEFT(NAME, 4)", 'C', 0, 'C', 4},
      {"RIGHT(NAME, 40)", 'C', 0, 'C', 10},
      {"STR(AMOUNT)", 'C', 0, 'C', 10},
      {"STR(AMOUNT, 12, 2)", 'C', 0, 'C', 12},
      {"DTOC(BORN)", 'C', 0, 'C', 10},
      {"CDOW(BORN)", 'C', 0, 'C', 9},
      {"CDATE(BORN) + NAME", 'C', 0, 'C', 18},
      {"IIF(PAID, NAME, CITY)", 'C', 0, 'C', 12},
      {"INVERT(NAME)", 'C', 0, 'C', 10},
      {"REPLICATE('ab', 3)", 'C', 0, 'C', 6},
      {"AMOUNT", 'N', 2, 'N', 8},
      {"AMOUNT * 1.5", 'N', 2, 'N', 8},
      {"ROUND(AMOUNT, 1)", 'N', 1, 'N', 8},
      {"SQRT(AMOUNT)", 'N', 4, 'N', 8},
      {"INVERT(AMOUNT)", 'N', 2, 'N', 8},
      {"BORN", 'D', 0, 'D', 8},
      {"BORN + 7", 'D', 0, 'D', 8},
      {"PAID", 'L', 0, 'C', 1},
  };
  // Nothing is evaluated here: the key information must be complete after compilation alone.
  for (const Row& r : rows) {
    CompiledExpression compiled = Compile(r.text);
    ASSERT_TRUE(compiled.ok()) << r.text << ": " << compiled.message();
    EXPECT_EQ(compiled.result_type, r.type) << r.text;
    EXPECT_EQ(compiled.decimals, r.decimals) << r.text;
    EXPECT_EQ(compiled.key_type, r.key_type) << r.text;
    EXPECT_EQ(compiled.key_length, r.key_length) << r.text;
  }
}

TEST_F(ExpressionCompiler, WritesPostfixCodeWithItsOperandLayouts) {
  // Operands come first in the order written, then the operator that takes them off the stack.
  EXPECT_EQ(Compile("NAME + 'x'").code, Fld('C', 1) + Txt("x") + Op(expr::kAdd));
  // A number is stored as the opcode, a byte with the decimals as written, and eight characters of
  // right-aligned text. The final zero of 12.50 is dropped from the text but still counts in the
  // decimals byte, 2.
  EXPECT_EQ(Compile("12.50").code, Op(expr::kPushNumber) + Op(2) + "    12.5");
  // Nine digits do not fit the eight characters, so this value goes in exponent form. 123456789
  // has no such short form and is refused in the error table below.
  EXPECT_EQ(Compile("100000000").code, Op(expr::kPushNumber) + Op(0) + "   1E+08");
  EXPECT_EQ(Compile("-AMOUNT").code, Fld('N', 3) + Op(expr::kNegate));
  // .NOT. stands directly after PAID, before .T. is pushed, so it applies to PAID and not to the
  // whole .OR. expression.
  EXPECT_EQ(Compile(".NOT. PAID .OR. .T.").code, Fld('L', 6) + Op(expr::kNot) + True() + Op(expr::kOr));
  // SUBSTR and STR pick their function number by the arguments written.
  EXPECT_EQ(Compile("SUBSTR(NAME, 2)").code, Fld('C', 1) + Num("2") + Fn(10));
  EXPECT_EQ(Compile("SUBSTR(NAME, 2, 1)").code, Fld('C', 1) + Num("2") + Num("1") + Fn(11));
  EXPECT_EQ(Compile("STR(1)").code, Num("1") + Fn(44));
  EXPECT_EQ(Compile("STR(1, 2)").code, Num("1") + Num("2") + Fn(45));
  EXPECT_EQ(Compile("STR(1, 2, 0)").code, Num("1") + Num("2") + Num("0") + Fn(46));
  // A function without arguments is its function code alone, with nothing pushed before it.
  EXPECT_EQ(Compile("DATE()").code, Fn(18));
}

TEST_F(ExpressionCompiler, WrongExpressionsNameTheFaultAndItsPosition) {
  struct Row {
    const char* text;
    const char* error;
    int position;
  };
  // Positions count from 1, and a fault found at the end of the text points one past it: "NAME +"
  // has 6 characters and reports 7. A type mismatch points at the operator, as in NAME + 1 at 6,
  // or at the offending argument, as AMOUNT at 17 in the IIF row. An unclosed quote is reported
  // where it opens, and a wrong argument count at the function's name.
  const Row rows[] = {
      {"", "Empty expression", 1},
      {"   ", "Empty expression", 4},
      {"NAME +", "Missing operand", 7},
      {"NAME + (", "Missing operand", 9},
      {"NAMES", "Unknown field name", 1},
      {"NAME + FOO(1)", "Unknown function", 8},
      {"NAME + 1", "Type mismatch", 6},
      {"AMOUNT * NAME", "Type mismatch", 8},
      {".NOT. NAME", "Type mismatch", 1},
      {"-NAME", "Type mismatch", 1},
      {"LEN(AMOUNT)", "Type mismatch", 5},
      {"IIF(PAID, NAME, AMOUNT)", "Type mismatch", 17},
      {"(NAME", "Missing )", 6},
      {"UPPER(NAME", "Missing )", 11},
      {"UPPER(NAME CITY)", "Missing )", 12},
      {"UPPER(NAME,)", "Missing operand", 12},
      {"NAME)", "Unexpected )", 5},
      {"1, 2", "Unexpected ,", 2},
      {"NAME CITY", "Missing operator", 6},
      {"NAME + 'abc", "Missing closing quote", 8},
      {"NAME @ 2", "Unexpected character", 6},
      {"1 .XOR. 2", "Unknown operator", 3},
      {"SUBSTR(NAME)", "Wrong number of arguments", 1},
      {"STR(1, 2, 3, 4)", "Wrong number of arguments", 1},
      {"DATE(1)", "Wrong number of arguments", 1},
      {"NOTES", "Memo field not allowed", 1},
      {"123456789", "Number too long", 1},
      {"REPLICATE(NAME, 20)", "Key longer than 100 characters", 1},
      {"''", "Key is always empty", 1},
  };
  for (const Row& r : rows) {
    CompiledExpression compiled = Compile(r.text);
    EXPECT_FALSE(compiled.ok()) << r.text;
    EXPECT_EQ(compiled.error, r.error) << r.text;
    EXPECT_EQ(compiled.error_position, r.position) << r.text;
    // A caller that misses the error must not find half-written code, so a refusal leaves the code
    // empty.
    EXPECT_TRUE(compiled.code.empty()) << r.text;
  }
  EXPECT_EQ(Compile("NAME + 1").message(), "Type mismatch at position 6");
  EXPECT_EQ(Compile("NAME").message(), "");
}

// "1+(1+(...(1)...))" with n operands needs n stack entries.
std::string Nested(int n) {
  std::string text = "1";
  // Wraps from the inside out: "1", then "1+(1)", then "1+(1+(1))". No addition can run before the
  // innermost value is pushed, so the operands pile up on the stack.
  for (int i = 1; i < n; ++i) text = "1+(" + text + ")";
  return text;
}

TEST_F(ExpressionCompiler, RefusesWhatTheEvaluatorStackCannotHold) {
  CompiledExpression twenty = Compile(Nested(20));
  ASSERT_TRUE(twenty.ok()) << twenty.message();
  // Running the deepest accepted expression shows that the evaluator really holds 20 values, not
  // merely that the compiler allows them.
  EXPECT_EQ(db_.Evaluate(twenty.code).ResultText, " 20");
  CompiledExpression more = Compile(Nested(21));
  EXPECT_EQ(more.error, "Expression too complex");
  // Each of the 20 outer levels puts the three characters "1+(" in front, so the innermost 1
  // stands at 20 * 3 + 1 = 61.
  EXPECT_EQ(more.error_position, 61);  // the innermost operand, the 21st value
  // The compiler admits one value more than this number: with 4, five operands pass and the sixth
  // is refused. It also shows that the limit is read from the block at compile time.
  db_.block.stack_limit = 4;
  EXPECT_TRUE(Compile(Nested(5)).ok());
  EXPECT_EQ(Compile(Nested(6)).error, "Expression too complex");
  // Nesting that writes no code yet is bounded too, so the parser never runs out of its own stack.
  EXPECT_EQ(Compile(std::string(100000, '(') + "1").error, "Expression too complex");
  // Signs nest like brackets, since each minus waits for its operand before its own code can be
  // written.
  EXPECT_EQ(Compile(std::string(100000, '-') + "1").error, "Expression too complex");
  // Brackets alone use up no stack entries: 50 of them around a single value pass although
  // stack_limit is still 4.
  EXPECT_TRUE(Compile(std::string(50, '(') + "1" + std::string(50, ')')).ok());
}

TEST_F(ExpressionCompiler, RefusesCodeLongerThanTheSharedBlockKeeps) {
  std::string sum = "1";
  // Additions group from the left, so the sum needs only two stack entries at a time and the
  // length limit is met without the stack limit.
  for (int i = 1; i < 20; ++i) sum += "+1";  // 20 constants of 10 bytes and 19 operators: 219 bytes
  CompiledExpression fits = Compile(sum);
  ASSERT_TRUE(fits.ok()) << fits.message();
  EXPECT_EQ(db_.Evaluate(fits.code).ResultText, " 20");
  // Six more terms make 26 constants and 25 operators, 26 * 10 + 25 = 285 bytes, which is past the
  // limit.
  for (int i = 20; i < 26; ++i) sum += "+1";
  CompiledExpression too_long = Compile(sum);
  EXPECT_EQ(too_long.error, "Expression too long");
  EXPECT_TRUE(too_long.code.empty());
}

TEST_F(ExpressionCompiler, AnyTextEndsInCodeOrAMessage) {
  const char* pieces[] = {"NAME", "AMOUNT", "(",      ")",       ",",     "+",     "-",   "*",   "/",
                          "^",    "$",      "=",      "<>",      ".AND.", ".NOT.", ".T.", "'a'", "\"",
                          "1",    "2.5",    "UPPER(", "SUBSTR(", "IIF(",  "STR(",  " ",   "#"};
  // The fixed seed keeps the texts the same from run to run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += pieces[pick(random)];
    CompiledExpression compiled = Compile(text);
    // Accepted texts are not evaluated here; this test asks only that compilation ends and that a
    // refusal points into the text or one past its end.
    if (compiled.ok()) continue;
    EXPECT_GE(compiled.error_position, 1) << text;
    EXPECT_LE(compiled.error_position, static_cast<int>(text.size()) + 1) << text;
  }
}

// Random well-typed expressions over the sample fields, of a wanted type.
class ExpressionMaker {
 public:
  explicit ExpressionMaker(unsigned seed) : random_(seed) {}

  std::string Make(char type, int depth) {
    // At depth 0 a leaf is forced, which ends the recursion because the builders below receive
    // depth - 1. Above that, one call in three stops early, so the shapes vary in size.
    bool leaf = depth <= 0 || Pick(3) == 0;
    switch (type) {
      case 'N':
        return leaf ? One({"AMOUNT", "COUNT", "2", "0.5", "RECNO()"}) : Number(depth - 1);
      case 'C':
        return leaf ? One({"NAME", "CITY", "'ab'", "FIRST"}) : Text(depth - 1);
      case 'D':
        return leaf ? One({"BORN", "DATE()", "CTOD('2/29/88')"}) : Date(depth - 1);
      default:
        return leaf ? One({"PAID", ".T.", ".F."}) : Logical(depth - 1);
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // The list must not be empty, or Pick would be asked for a range that ends below its start.
  std::string One(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Pick(static_cast<int>(choices.size())));
  }
  std::string Number(int d) {
    switch (Pick(8)) {
      case 0:
        // The brackets keep this a single operand wherever it is inserted. C++ leaves open which
        // of the calls in one concatenation runs first, so another compiler may draw different
        // texts from the same seed.
        return "(" + Make('N', d) + One({" + ", " - ", " * ", " / "}) + Make('N', d) + ")";
      case 1:
        return "-" + Make('N', d);
      case 2:
        return "LEN(" + Make('C', d) + ")";
      case 3:
        return "ROUND(" + Make('N', d) + ", " + One({"0", "1", "2"}) + ")";
      case 4:
        return "MAX(" + Make('N', d) + ", " + Make('N', d) + ")";
      case 5:
        return "IIF(" + Make('L', d) + ", " + Make('N', d) + ", " + Make('N', d) + ")";
      case 6:
        return "YEAR(" + Make('D', d) + ")";
      default:
        return "(" + Make('D', d) + " - " + Make('D', d) + ")";
    }
  }
  std::string Text(int d) {
    switch (Pick(9)) {
      case 0:
        return Make('C', d) + One({" + ", " - "}) + Make('C', d);
      case 1:
        return "UPPER(" + Make('C', d) + ")";
      case 2:
        return "SUBSTR(" + Make('C', d) + ", " + One({"1", "2", "5"}) + ")";
      case 3:
        // The lengths reach both edges: 0 asks for no characters, and 9 asks for more than 'ab'
        // has.
        return "SUBSTR(" + Make('C', d) + ", " + One({"1", "3"}) + ", " + One({"0", "2", "9"}) + ")";
      case 4:
        // The three endings give STR one, two or three arguments, so all three of its function
        // numbers come up.
        return "STR(" + Make('N', d) + One({"", ", 6", ", 9, 2"}) + ")";
      case 5:
        return One({"DTOC(", "CDOW(", "CMONTH("}) + Make('D', d) + ")";
      case 6:
        return "LEFT(" + Make('C', d) + ", " + One({"1", "4"}) + ")";
      case 7:
        return "IIF(" + Make('L', d) + ", " + Make('C', d) + ", " + Make('C', d) + ")";
      default:
        return One({"TRIM(", "INVERT(", "W_UPPER("}) + Make('C', d) + ")";
    }
  }
  std::string Date(int d) { return "(" + Make('D', d) + One({" + ", " - "}) + Make('N', d) + ")"; }
  std::string Logical(int d) {
    switch (Pick(6)) {
      case 0:
        return "(" + Make('N', d) + One({" > ", " <= ", " # "}) + Make('N', d) + ")";
      case 1:
        return "(" + Make('C', d) + One({" = ", " $ ", " < "}) + Make('C', d) + ")";
      case 2:
        return "(" + Make('L', d) + One({" .AND. ", " .OR. "}) + Make('L', d) + ")";
      case 3:
        return ".NOT. " + Make('L', d);
      case 4:
        return "(" + Make('D', d) + " >= " + Make('D', d) + ")";
      default:
        return "ISBLANK(" + Make('C', d) + ")";
    }
  }

  // Shared by all the builders and advanced by each draw, so a text depends on those made before
  // it.
  std::mt19937 random_;
};

// What compiles runs without a fault the compiler checks for, gives the type the compiler worked
// out, and a text no longer than the key length.
TEST_F(ExpressionCompiler, RandomWellTypedExpressionsKeepTheirPromises) {
  ExpressionMaker maker(2024);
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    // Takes the four types in turn, 750 rounds for each.
    char type = "NCDL"[round % 4];
    std::string text = maker.Make(type, 4);
    CompiledExpression compiled = Compile(text);
    if (!compiled.ok()) {
      // Only the limits of size may stop a well-typed expression.
      EXPECT_TRUE(compiled.error == "Expression too long" || compiled.error == "Expression too complex" ||
                  compiled.error == "Key longer than 100 characters" || compiled.error == "Key is always empty")
          << text << ": " << compiled.message();
      continue;
    }
    // Counts what compiled, including expressions that the evaluator then refuses for their
    // arguments.
    ++checked;
    expr::EvalOutputs out = db_.Evaluate(compiled.code);
    // Argument values are known only when the code runs, so the compiler cannot rule out illegal
    // arguments; another error code would mean that it let through something it should have
    // caught.
    EXPECT_TRUE(out.EvalError == 0 || out.EvalError == expr::kIllegalArguments) << text << ": " << out.EvalError;
    if (out.EvalError != 0) continue;
    EXPECT_EQ(out.ResultType, type) << text;
    EXPECT_EQ(compiled.result_type, type) << text;
    if (type == 'C') {
      // key_length is an upper bound: TRIM, for example, may give a shorter text, but a longer one
      // would not fit the key.
      EXPECT_LE(static_cast<int>(out.ResultText.size()), compiled.key_length) << text;
    }
  }
  EXPECT_GT(checked, 1000);  // the sizes must leave most expressions to the evaluator
}

}  // namespace
}  // namespace kv::expr
