// The function handlers of the expression evaluator, grouped by the file that holds them, and the
// argument helpers they share. `kFunctionTable` (expression_function_table.cpp) puts them in
// function-number order.
#pragma once

#include <string>

#include "expression/expression_context.h"
#include "expression/expression_errors.h"

namespace kv::expr {

// int(x): the argument read as a number and rounded to a 16-bit integer; error 6 outside its range.
inline int IntOf(const Value& v, int& out) {
  std::optional<int16_t> n = ToInt16(NumberOf(v));
  if (!n) return kIllegalArguments;
  out = *n;
  return kNoError;
}

inline int SetText(Value& out, std::string text) {
  out = TextValue(std::move(text));
  return kNoError;
}
inline int SetLogical(Value& out, bool truth) {
  out = LogicalValue(truth);
  return kNoError;
}

#define KV_EXPR_HANDLER(name) int name(EvalContext& context, Arguments args, Value& out)

// expression_functions_text.cpp
KV_EXPR_HANDLER(Asc);
KV_EXPR_HANDLER(At);
KV_EXPR_HANDLER(Len);
KV_EXPR_HANDLER(Lower);
KV_EXPR_HANDLER(Space);
KV_EXPR_HANDLER(Trim);
KV_EXPR_HANDLER(Upper);
KV_EXPR_HANDLER(Val);
KV_EXPR_HANDLER(Chr);
KV_EXPR_HANDLER(IsBlank);
KV_EXPR_HANDLER(IsAlpha);
KV_EXPR_HANDLER(IsLower);
KV_EXPR_HANDLER(IsUpper);
KV_EXPR_HANDLER(LTrim);
KV_EXPR_HANDLER(FUpper);
KV_EXPR_HANDLER(WUpper);

// expression_functions_parts.cpp
KV_EXPR_HANDLER(Substr2);
KV_EXPR_HANDLER(Substr3);
KV_EXPR_HANDLER(Word);
KV_EXPR_HANDLER(Replicate);
KV_EXPR_HANDLER(Left);
KV_EXPR_HANDLER(Right);
KV_EXPR_HANDLER(Stuff);

// expression_functions_number.cpp
KV_EXPR_HANDLER(Exp);
KV_EXPR_HANDLER(Int);
KV_EXPR_HANDLER(Log);
KV_EXPR_HANDLER(Round);
KV_EXPR_HANDLER(Sqrt);
KV_EXPR_HANDLER(Abs);
KV_EXPR_HANDLER(Mod);
KV_EXPR_HANDLER(Rand);
KV_EXPR_HANDLER(ZBlank);
KV_EXPR_HANDLER(Str1);
KV_EXPR_HANDLER(Str2);
KV_EXPR_HANDLER(Str3);
KV_EXPR_HANDLER(Max);
KV_EXPR_HANDLER(Min);

// expression_functions_date.cpp
KV_EXPR_HANDLER(CDow);
KV_EXPR_HANDLER(CMonth);
KV_EXPR_HANDLER(Date);
KV_EXPR_HANDLER(Day);
KV_EXPR_HANDLER(Dow);
KV_EXPR_HANDLER(DToC);
KV_EXPR_HANDLER(Month);
KV_EXPR_HANDLER(Year);
KV_EXPR_HANDLER(CToD);
KV_EXPR_HANDLER(Time);
KV_EXPR_HANDLER(CDate);

// expression_functions_record.cpp
KV_EXPR_HANDLER(Bof);
KV_EXPR_HANDLER(Deleted);
KV_EXPR_HANDLER(Eof);
KV_EXPR_HANDLER(RecNo);
KV_EXPR_HANDLER(Dbf);
KV_EXPR_HANDLER(Field);
KV_EXPR_HANDLER(If);
KV_EXPR_HANDLER(Invert);
KV_EXPR_HANDLER(RecCount);
KV_EXPR_HANDLER(RecSize);

#undef KV_EXPR_HANDLER

}  // namespace kv::expr
