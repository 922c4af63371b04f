// The compiler reads what it knows about functions from the shared block's letter and name tables;
// these tests hold that knowledge against the evaluator's own function table, so the two programs
// cannot drift apart.
#include <gtest/gtest.h>

#include "expression/expression_context.h"
#include "expression/expression_signatures.h"
#include "tests/expression/expression_test_support.h"

namespace kv::expr {
namespace {

using namespace kv::test::expr_code;

// A constant of the given type for a test call.
std::string Argument(char type) {
  switch (type) {
    case 'C':
      return Txt("3");
    case 'D':
      return Dat("2451545");
    case 'L':
      return True();
    default:
      return Num("1");
  }
}

TEST(ExpressionSignatures, LettersAgreeWithTheEvaluatorForAllSixtyFunctions) {
  kv::test::SampleDatabase db;
  const std::string& letters = db.block.function_types;
  ASSERT_EQ(letters.size(), 60u);
  for (int n = 1; n <= expr::kFunctionCount; ++n) {
    const auto slot = static_cast<size_t>(n);
    std::optional<Signature> signature = DecodeSignature(letters[slot - 1]);
    ASSERT_TRUE(signature) << n;
    const expr::FunctionEntry& entry = expr::kFunctionTable[slot];
    EXPECT_EQ(signature->arguments, entry.arguments) << entry.name;
    EXPECT_EQ(static_cast<int>(signature->arguments.size()), expr::ArgumentCount(letters[slot - 1])) << entry.name;

    // Called with arguments of the right types, the function gives the type the letter promises.
    std::string code;
    for (char type : signature->arguments) code += Argument(type == '?' ? 'N' : type);
    expr::EvalOutputs out = db.Evaluate(code + Fn(n));
    ASSERT_EQ(out.EvalError, 0) << entry.name;
    char expected = signature->result == '1' || signature->result == '2' ? 'N' : signature->result;
    EXPECT_EQ(out.ResultType, expected) << entry.name;
  }
}

TEST(ExpressionSignatures, NamesFindTheirFunctionNumbers) {
  kv::test::SampleDatabase db;
  const std::string& names = db.block.function_names;
  for (int n = 1; n <= expr::kFunctionCount; ++n) {
    if (n == 11 || n == 45 || n == 46) continue;  // the nameless further forms of SUBSTR and STR
    const expr::FunctionEntry& entry = expr::kFunctionTable[static_cast<size_t>(n)];
    std::vector<int> numbers = FunctionNumbers(names, entry.name);
    ASSERT_FALSE(numbers.empty()) << entry.name;
    EXPECT_EQ(numbers[0], n) << entry.name;
  }
  EXPECT_EQ(FunctionNumbers(names, "substr"), (std::vector<int>{10, 11}));
  EXPECT_EQ(FunctionNumbers(names, "STR"), (std::vector<int>{44, 45, 46}));
  EXPECT_EQ(FunctionNumbers(names, "IIF"), (std::vector<int>{47}));
  EXPECT_TRUE(FunctionNumbers(names, "ST").empty());
  EXPECT_TRUE(FunctionNumbers(names, "").empty());
  EXPECT_TRUE(FunctionNumbers("", "ASC").empty());
}

}  // namespace
}  // namespace kv::expr
