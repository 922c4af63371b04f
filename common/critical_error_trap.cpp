// Private INT 24h handlers of the library routines; see critical_error_trap.h.
#include "common/critical_error_trap.h"

#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::common {
namespace {
// Arming a trap points INT 24h at a handler that records the critical error and gives DOS a fixed
// answer; the destructor puts the previous vector back. Traps with the same answer share one state
// record, so each keeps the outer trap's values while it lives. Nested traps must therefore end in
// reverse order of creation.
constexpr uint8_t kCriticalVector = 0x24;
}  // namespace

struct CriticalHandler {
  pc::FarPtr where;
  bool attached = false;
  bool raised = false;
  uint8_t code = 0;
};

namespace {

struct IgnoreHandler : CriticalHandler {};
struct FailHandler : CriticalHandler {};

CriticalHandler& handler_for(pc::Machine& pc, CriticalAnswer answer) {
  CriticalHandler& h = answer == CriticalAnswer::kIgnore ? static_cast<CriticalHandler&>(pc.resident<IgnoreHandler>())
                                                         : static_cast<CriticalHandler&>(pc.resident<FailHandler>());
  if (!h.attached) {
    h.where = pc.kernel_stub();
    CriticalHandler* state = &h;
    auto al = static_cast<uint8_t>(answer);
    pc.interrupts().attach(h.where, [state, al](pc::Regs& r) {
      state->raised = true;
      state->code = static_cast<uint8_t>(r.di & 0xFF);
      r.set_al(al);
    });
    h.attached = true;
  }
  return h;
}

}  // namespace

CriticalErrorTrap::CriticalErrorTrap(pc::Machine& pc, CriticalAnswer answer)
    : pc_(pc), handler_(handler_for(pc, answer)) {
  outer_raised_ = handler_.raised;
  outer_code_ = handler_.code;
  // Cleared only after the outer values are saved, so an earlier error is not taken for one of
  // this trap's.
  handler_.raised = false;
  previous_ = pc::dos::get_vector(pc_, kCriticalVector);
  pc::dos::set_vector(pc_, kCriticalVector, handler_.where);
}

CriticalErrorTrap::~CriticalErrorTrap() {
  pc::dos::set_vector(pc_, kCriticalVector, previous_);
  // If the outer trap had code 2 and nothing failed inside, code 2 comes back and raised ends
  // true; an inner error keeps its newer code.
  if (!handler_.raised) handler_.code = outer_code_;
  handler_.raised = handler_.raised || outer_raised_;
}

bool CriticalErrorTrap::raised() const { return handler_.raised; }
uint8_t CriticalErrorTrap::code() const { return handler_.code; }

}  // namespace kv::common
