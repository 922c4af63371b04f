// Request handlers of the engine itself: 0 RemoveEngine, 3 GetErrorLocation, 34 GetDosError,
// 35 GetErrorCode. None of them has a status argument.
#include "engine/dispatcher.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint8_t kCriticalErrorInterrupt = 0x24;

// Puts back INT F5h as it was before the engine went resident and the caller's INT 24h, frees the
// engine's block and detaches every handler inside it. Open files are left as they are.
int16_t remove_engine(EngineState& e, Request&) {
  Residency& res = e.residency;
  if (!res.installed || res.removed) return kDone;
  pc::dos::set_vector(e.pc, kEngineInterrupt, res.saved_engine_vector);
  pc::dos::set_vector(e.pc, kCriticalErrorInterrupt, res.caller_critical);
  uint32_t first = pc::linear(res.psp, 0);
  uint32_t end = first + uint32_t{e.pc.arena().size_of(res.psp)} * 16;
  pc::dos::release(e.pc, res.psp);
  e.pc.interrupts().detach_range(first, end);
  res.removed = true;
  return kDone;
}

int16_t get_error_location(EngineState& e, Request& r) {
  r.set_integer(0, e.regs.error_location);
  return kDone;
}

int16_t get_dos_error(EngineState& e, Request& r) {
  r.set_integer(0, e.regs.dos_error);
  return kDone;
}

int16_t get_error_code(EngineState& e, Request& r) {
  r.set_integer(0, e.regs.error_code);
  return kDone;
}

}  // namespace

void add_engine_requests(RequestTable& t) {
  t[RemoveEngine] = remove_engine;
  t[GetErrorLocation] = get_error_location;
  t[GetDosError] = get_dos_error;
  t[GetErrorCode] = get_error_code;
}

}  // namespace kv::engine
