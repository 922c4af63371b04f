// The operators of the expression evaluator, one small handler each, found through `FindOperator`.
//
// Type rules (anything else is "Type mismatch "):
//   or, and: L, L -> L          not: L -> L              negation: N -> N (decimals kept)
//   + : C+C -> C (joined, cut to 254); N+N -> N; N+D, D+N -> D (days added)
//   - : C-C -> C (first without trailing blanks, then second); N-N -> N; D-N -> D; D-D -> N
//   * / ^ : N, N -> N (division by 0: "Illegal arguments")
//   comparisons: both of one type; "C" compares the first text, cut to the length of the second,
//   byte by byte; other types compare as numbers
//   $ : C, C -> L, true when the first text occurs in the second
// Numeric results take the larger of the operands' decimals.
#include <algorithm>
#include <cmath>

#include "expression/expression_context.h"
#include "expression/expression_errors.h"

namespace kv::expr {
namespace {

bool Both(Arguments a, char type) { return a[0].type == type && a[1].type == type; }
int Decimals(Arguments a) { return std::max(a[0].decimals, a[1].decimals); }

std::string Joined(std::string first, const std::string& second) {
  first += second;
  if (first.size() > kMaxText) first.resize(kMaxText);
  return first;
}

int Or(Arguments a, Value& out) {
  if (!Both(a, 'L')) return kTypeMismatch;
  out = LogicalValue(TruthOf(a[0]) || TruthOf(a[1]));
  return kNoError;
}

int And(Arguments a, Value& out) {
  if (!Both(a, 'L')) return kTypeMismatch;
  out = LogicalValue(TruthOf(a[0]) && TruthOf(a[1]));
  return kNoError;
}

int Not(Arguments a, Value& out) {
  if (a[0].type != 'L') return kTypeMismatch;
  out = LogicalValue(!TruthOf(a[0]));
  return kNoError;
}

// -1, 0 or 1, after the type check of the comparison operators.
int Compare(const Value& first, const Value& second) {
  if (first.type == 'N' || first.type == 'D' || first.type == 'L') {
    double x = NumberOf(first), y = NumberOf(second);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::string_view x(first.text), y(second.text);
  x = x.substr(0, y.size());
  int order = x.compare(y);  // char_traits<char>::compare orders the bytes as unsigned values
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

template <bool (*Test)(int)>
int Comparison(Arguments a, Value& out) {
  if (a[0].type != a[1].type) return kTypeMismatch;
  out = LogicalValue(Test(Compare(a[0], a[1])));
  return kNoError;
}

bool IsGreater(int c) { return c > 0; }
bool IsLess(int c) { return c < 0; }
bool IsEqual(int c) { return c == 0; }
bool IsNotEqual(int c) { return c != 0; }
bool IsGreaterEqual(int c) { return c >= 0; }
bool IsLessEqual(int c) { return c <= 0; }

int ContainedIn(Arguments a, Value& out) {
  if (!Both(a, 'C')) return kTypeMismatch;
  // An empty text occurs in every text that is not empty itself.
  out = LogicalValue(!a[1].text.empty() && a[1].text.find(a[0].text) != std::string::npos);
  return kNoError;
}

int Add(Arguments a, Value& out) {
  char x = a[0].type, y = a[1].type;
  if (x == 'C' && y == 'C') {
    out = TextValue(Joined(a[0].text, a[1].text));
    return kNoError;
  }
  double sum = NumberOf(a[0]) + NumberOf(a[1]);
  if (x == 'N' && y == 'N') return SetNumber(out, sum, Decimals(a));
  if ((x == 'N' && y == 'D') || (x == 'D' && y == 'N')) return SetDate(out, sum);
  return kTypeMismatch;
}

int Subtract(Arguments a, Value& out) {
  char x = a[0].type, y = a[1].type;
  if (x == 'C' && y == 'C') {
    std::string first = a[0].text;
    first.erase(first.find_last_not_of(' ') + 1);
    out = TextValue(Joined(std::move(first), a[1].text));
    return kNoError;
  }
  double difference = NumberOf(a[0]) - NumberOf(a[1]);
  if (x == 'N' && y == 'N') return SetNumber(out, difference, Decimals(a));
  if (x == 'D' && y == 'N') return SetDate(out, difference);
  if (x == 'D' && y == 'D') return SetNumber(out, difference, Decimals(a));
  return kTypeMismatch;
}

int Multiply(Arguments a, Value& out) {
  if (!Both(a, 'N')) return kTypeMismatch;
  return SetNumber(out, NumberOf(a[0]) * NumberOf(a[1]), Decimals(a));
}

int Divide(Arguments a, Value& out) {
  if (!Both(a, 'N')) return kTypeMismatch;
  double divisor = NumberOf(a[1]);
  if (divisor == 0) return kIllegalArguments;
  return SetNumber(out, NumberOf(a[0]) / divisor, Decimals(a));
}

int Negate(Arguments a, Value& out) {
  if (a[0].type != 'N') return kTypeMismatch;
  return SetNumber(out, -NumberOf(a[0]), a[0].decimals);
}

int Power(Arguments a, Value& out) {
  if (!Both(a, 'N')) return kTypeMismatch;
  return SetNumber(out, std::pow(NumberOf(a[0]), NumberOf(a[1])), Decimals(a));
}

constexpr OperatorEntry kOperators[] = {
    {kOr, Or},
    {kAnd, And},
    {kNot, Not},
    {kGreater, Comparison<IsGreater>},
    {kLess, Comparison<IsLess>},
    {kEqual, Comparison<IsEqual>},
    {kNotEqual, Comparison<IsNotEqual>},
    {kGreaterEqual, Comparison<IsGreaterEqual>},
    {kLessEqual, Comparison<IsLessEqual>},
    {kContainedIn, ContainedIn},
    {kAdd, Add},
    {kSubtract, Subtract},
    {kMultiply, Multiply},
    {kDivide, Divide},
    {kNegate, Negate},
    {kPower, Power},
};

}  // namespace

const OperatorEntry* FindOperator(uint8_t code) {
  for (const OperatorEntry& entry : kOperators) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace kv::expr
