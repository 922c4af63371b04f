// Native interrupt handlers at real addresses; see interrupts.h.
#include "platform/interrupts.h"

namespace kv::pc {

void Interrupts::attach(FarPtr where, Handler handler) {
  memory_.write8(where.address(), kIretOpcode);
  handlers_[where.address()] = std::make_shared<Handler>(std::move(handler));
}

void Interrupts::detach(FarPtr where) { handlers_.erase(where.address()); }

void Interrupts::detach_range(uint32_t first_linear, uint32_t end_linear) {
  handlers_.erase(handlers_.lower_bound(first_linear), handlers_.lower_bound(end_linear));
}

bool Interrupts::has_handler(FarPtr where) const { return handlers_.contains(where.address()); }

bool Interrupts::call(FarPtr where, Regs& regs) {
  auto found = handlers_.find(where.address());
  if (found == handlers_.end()) return false;
  // Hold our own reference: the handler may detach itself (or its owner's whole block) while it runs.
  std::shared_ptr<Handler> handler = found->second;
  (*handler)(regs);
  return true;
}

}  // namespace kv::pc
