// Functions of the evaluator about the database and the current record, the choice functions IF and
// IIF, and INVERT, which marks a descending key.
//
// INVERT with `DisplayMode` set passes its argument through unchanged. With it clear the value is
// turned around as a descending index stores it: every character code c of a text becomes 255 - c,
// numbers and dates are negated, a logical is flipped. Either way it sets `InvertUsed`.
#include <algorithm>

#include "expression/expression_functions.h"

namespace kv::expr {
namespace {

const common::SharedBlock& Block(const EvalContext& context) { return context.inputs.block; }

}  // namespace

int Bof(EvalContext& context, Arguments, Value& out) { return SetLogical(out, Block(context).record_number == 0); }

int Deleted(EvalContext& context, Arguments, Value& out) { return SetLogical(out, context.inputs.record.deleted); }

int Eof(EvalContext& context, Arguments, Value& out) {
  return SetLogical(out, Block(context).record_number == Block(context).record_count);
}

int RecNo(EvalContext& context, Arguments, Value& out) { return SetNumber(out, Block(context).record_number, 0); }

int RecCount(EvalContext& context, Arguments, Value& out) { return SetNumber(out, Block(context).record_count, 0); }

int RecSize(EvalContext& context, Arguments, Value& out) { return SetNumber(out, Block(context).record_length, 0); }

int Dbf(EvalContext& context, Arguments, Value& out) { return SetText(out, Block(context).database_name); }

int Field(EvalContext& context, Arguments args, Value& out) {
  int n = 0;
  if (int error = IntOf(args[0], n)) return error;
  int count = std::min<int>(Block(context).field_count, common::kFieldSlots - 1);
  if (n < 1 || n > count) return kIllegalArguments;
  return SetText(out, Block(context).field_name[static_cast<size_t>(n)]);
}

// IF and IIF: the second argument when the first is true, else the third; both of one type.
int If(EvalContext&, Arguments args, Value& out) {
  if (args[1].type != args[2].type) return kTypeMismatch;
  out = TruthOf(args[0]) ? args[1] : args[2];
  return kNoError;
}

int Invert(EvalContext& context, Arguments args, Value& out) {
  context.invert_used = true;
  out = args[0];
  if (context.inputs.DisplayMode) return kNoError;
  switch (out.type) {
    case 'N':
    case 'D': {
      char type = out.type;
      int error = SetNumber(out, -NumberOf(args[0]), args[0].decimals);
      out.type = type;
      return error;
    }
    case 'L':
      return SetLogical(out, !TruthOf(args[0]));
    default:
      for (char& c : out.text) c = static_cast<char>(255 - static_cast<unsigned char>(c));
      return kNoError;
  }
}

}  // namespace kv::expr
