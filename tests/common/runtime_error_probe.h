// For tests of the run-time support: the error number a statement raises.
#pragma once

#include "common/basic_errors.h"

namespace kv::test {

// The number of the kv::common::RuntimeError `statement` throws, or 0 when it completes.
template <class Statement>
int error_of(Statement&& statement) {
  try {
    statement();
  } catch (const common::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace kv::test
