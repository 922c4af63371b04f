// Handing far blocks over to the parent process, and taking them back; see far_blocks.h.
#include "client/far_blocks.h"

#include "client/far_memory.h"
#include "platform/dos_calls.h"
#include "platform/dos_layouts.h"
#include "platform/machine.h"

namespace kv::client {
namespace {

// The linear address of the control block of the block at `segment`, or 0 when there is none.
uint32_t control_block(pc::Machine& pc, uint16_t segment) {
  if (segment == 0) return 0;
  const uint32_t mcb = pc::linear(static_cast<uint16_t>(segment - 1), 0);
  const uint8_t mark = pc.memory().read8(mcb);
  return mark == pc::mcb::kMiddle || mark == pc::mcb::kLast ? mcb : 0;
}

}  // namespace

uint16_t own_psp(pc::Machine& pc) { return pc::dos::current_psp(pc); }

uint16_t parent_psp(pc::Machine& pc) { return pc.memory().read16(pc::linear(own_psp(pc), pc::psp::kParent)); }

bool hand_over_block(pc::Machine& pc, uint16_t segment) {
  const uint32_t mcb = control_block(pc, segment);
  if (mcb == 0 || pc.memory().read16(mcb + pc::mcb::kOwner) != own_psp(pc)) return false;
  pc.memory().write16(mcb + pc::mcb::kOwner, parent_psp(pc));
  return true;
}

bool reclaim_handed_over(pc::Machine& pc, uint16_t segment) {
  const uint16_t parent = parent_psp(pc);
  const uint32_t mcb = control_block(pc, segment);
  if (mcb == 0 || segment == parent || pc.memory().read16(mcb + pc::mcb::kOwner) != parent) return false;
  far_free(pc, segment);
  return true;
}

}  // namespace kv::client
