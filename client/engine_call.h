// The wrapper around every engine call of the interactive programs: make the call, hand its status
// to an error routine (the engine error screen), and make the call again while that routine asks
// for a retry.
//
//   int16_t s = 0;
//   call_engine([&] { OpenDataFile(pc, s, 0, name); return s; }, engine_error_screen);
#pragma once

#include <cstdint>
#include <functional>

namespace kv::client {

enum class AfterError { kGoOn, kRetry };

// `call` makes one engine call and returns its status; `on_status` looks at it. Returns the status
// of the last call made.
inline int16_t call_engine(const std::function<int16_t()>& call, const std::function<AfterError(int16_t)>& on_status) {
  for (;;) {
    int16_t status = call();
    if (on_status(status) != AfterError::kRetry) return status;
  }
}

}  // namespace kv::client
