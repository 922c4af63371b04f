// The engine call wrapper of the import and export programs; see engine_calls.h.
#include "common/engine_calls.h"

#include "client/engine_call.h"
#include "common/engine_error_screen.h"

namespace kv::common {

int16_t EngineCalls::operator()(const std::function<void(int16_t& status)>& call) {
  return client::call_engine(
      [&call] {
        int16_t status = 0;
        call(status);
        return status;
      },
      [this](int16_t status) { return engine_error_screen(console_, status, leave_); });
}

}  // namespace kv::common
