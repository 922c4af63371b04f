// Character functions of the evaluator that look at or change a text as a whole: codes, case,
// blanks and the character tests. Case changes touch the letters a-z and A-Z only.
#include <algorithm>

#include "common/text_utils.h"
#include "expression/expression_functions.h"

namespace kv::expr {
namespace {

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

int Asc(EvalContext&, Arguments args, Value& out) {
  const std::string& text = args[0].text;
  return SetNumber(out, text.empty() ? 0 : static_cast<unsigned char>(text[0]), 0);
}

// Position of the first text within the second; an empty first text is found at position 1 of any
// text that is not empty itself (as the contained-in operator says).
int At(EvalContext&, Arguments args, Value& out) {
  const std::string& within = args[1].text;
  size_t at = within.empty() ? std::string::npos : within.find(args[0].text);
  return SetNumber(out, at == std::string::npos ? 0 : static_cast<double>(at + 1), 0);
}

int Len(EvalContext&, Arguments args, Value& out) {
  return SetNumber(out, static_cast<double>(args[0].text.size()), 0);
}

int Lower(EvalContext&, Arguments args, Value& out) {
  std::string text = args[0].text;
  common::lower_case(text);
  return SetText(out, std::move(text));
}

int Upper(EvalContext&, Arguments args, Value& out) { return SetText(out, common::upper_cased(args[0].text)); }

int Space(EvalContext&, Arguments args, Value& out) {
  int n = 0;
  if (int error = IntOf(args[0], n)) return error;
  return SetText(out, std::string(static_cast<size_t>(std::clamp(n, 0, kMaxText)), ' '));
}

int Trim(EvalContext&, Arguments args, Value& out) { return SetText(out, common::trim_right(args[0].text)); }

int LTrim(EvalContext&, Arguments args, Value& out) { return SetText(out, common::trim_left(args[0].text)); }

int Val(EvalContext&, Arguments args, Value& out) { return SetNumber(out, ReadNumber(args[0].text), 0); }

int Chr(EvalContext&, Arguments args, Value& out) {
  int code = 0;
  if (int error = IntOf(args[0], code)) return error;
  if (code < 0 || code > 255) code = 0;
  return SetText(out, std::string(1, static_cast<char>(code)));
}

int IsBlank(EvalContext&, Arguments args, Value& out) {
  return SetLogical(out, common::trim_right_length(args[0].text) == 0);
}

int IsAlpha(EvalContext&, Arguments args, Value& out) {
  const std::string& text = args[0].text;
  return SetLogical(out, !text.empty() && (IsUpperLetter(text[0]) || IsLowerLetter(text[0])));
}

int IsLower(EvalContext&, Arguments args, Value& out) {
  return SetLogical(out, !args[0].text.empty() && IsLowerLetter(args[0].text[0]));
}

int IsUpper(EvalContext&, Arguments args, Value& out) {
  return SetLogical(out, !args[0].text.empty() && IsUpperLetter(args[0].text[0]));
}

int FUpper(EvalContext&, Arguments args, Value& out) {
  std::string text = args[0].text;
  if (!text.empty() && IsLowerLetter(text[0])) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return SetText(out, std::move(text));
}

// The first character of every word in capitals: codes 65 and above, the apostrophe and the digits
// belong to a word, every other character ends one.
int WUpper(EvalContext&, Arguments args, Value& out) {
  std::string text = args[0].text;
  common::capitalise_words(text);
  return SetText(out, std::move(text));
}

}  // namespace kv::expr
