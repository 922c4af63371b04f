// `ShowEvalError` on a program's screen: the hook of expression_errors.h written with the screen
// routines of the shared library.
//
//   ShowEvalError(outputs.EvalError, EvalErrorsOn(screen));
#pragma once

#include "common/screen.h"
#include "expression/expression_errors.h"

namespace kv::expr {

// A hook that writes on `screen`, which must outlive it.
EvalErrorScreen EvalErrorsOn(common::Screen& screen);

}  // namespace kv::expr
