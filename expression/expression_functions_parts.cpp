// Character functions of the evaluator that take or build parts of a text: SUBSTR, LEFT, RIGHT,
// WORD, REPLICATE and STUFF. Positions are 1-based; a part beyond the end of a text is empty.
#include <algorithm>

#include "expression/expression_functions.h"

namespace kv::expr {
namespace {

// The characters WORD treats as part of a word.
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ',' ||
         c == ':' || c == '-' || c == '/';
}

std::string From(const std::string& text, int position, size_t count = std::string::npos) {
  size_t start = static_cast<size_t>(position - 1);
  return start < text.size() ? text.substr(start, count) : std::string();
}

// Two numeric arguments at once, either failing with error 6.
int IntsOf(const Value& a, int& x, const Value& b, int& y) {
  if (int error = IntOf(a, x)) return error;
  return IntOf(b, y);
}

}  // namespace

int Substr2(EvalContext&, Arguments args, Value& out) {
  int from = 0;
  if (int error = IntOf(args[1], from)) return error;
  if (from < 1 || from > kMaxText) return kIllegalArguments;
  return SetText(out, From(args[0].text, from));
}

int Substr3(EvalContext&, Arguments args, Value& out) {
  int from = 0, count = 0;
  if (int error = IntsOf(args[1], from, args[2], count)) return error;
  if (from < 1 || from > kMaxText || count < 0 || count > kMaxText) return kIllegalArguments;
  return SetText(out, From(args[0].text, from, static_cast<size_t>(count)));
}

int Left(EvalContext&, Arguments args, Value& out) {
  int count = 0;
  if (int error = IntOf(args[1], count)) return error;
  return SetText(out, count < 1 ? std::string() : args[0].text.substr(0, static_cast<size_t>(count)));
}

int Right(EvalContext&, Arguments args, Value& out) {
  int count = 0;
  if (int error = IntOf(args[1], count)) return error;
  const std::string& text = args[0].text;
  size_t keep = count < 1 ? 0 : std::min(text.size(), static_cast<size_t>(count));
  return SetText(out, text.substr(text.size() - keep));
}

// Word k: the first word starts at position 1 whatever is there; each further word is reached by
// skipping the rest of the current word and the non-word characters after it.
int Word(EvalContext&, Arguments args, Value& out) {
  int k = 0;
  if (int error = IntOf(args[1], k)) return error;
  if (k < 1) return kIllegalArguments;
  const std::string& text = args[0].text;
  size_t pos = 0;
  for (int skip = 1; skip < k && pos < text.size(); ++skip) {
    ++pos;
    while (pos < text.size() && IsWordCharacter(text[pos])) ++pos;
    while (pos < text.size() && !IsWordCharacter(text[pos])) ++pos;
  }
  if (pos >= text.size()) return SetText(out, std::string());
  size_t end = pos + 1;
  while (end < text.size() && IsWordCharacter(text[end])) ++end;
  return SetText(out, text.substr(pos, end - pos));
}

int Replicate(EvalContext&, Arguments args, Value& out) {
  int times = 0;
  if (int error = IntOf(args[1], times)) return error;
  const std::string& text = args[0].text;
  if (times < 0 || text.size() * static_cast<size_t>(times) > kMaxText) return kIllegalArguments;
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return SetText(out, std::move(result));
}

// STUFF(text, start, length, replacement). A start beyond the end of the text appends the
// replacement, so an empty text simply becomes the replacement.
int Stuff(EvalContext&, Arguments args, Value& out) {
  int start = 0, length = 0;
  if (int error = IntsOf(args[1], start, args[2], length)) return error;
  if (start < 1 || length < 0 || length > kMaxText) return kIllegalArguments;
  std::string text = args[0].text;
  size_t at = std::min(text.size(), static_cast<size_t>(start - 1));
  text.replace(at, static_cast<size_t>(length), args[3].text);
  return SetText(out, std::move(text));
}

}  // namespace kv::expr
