// Handing far blocks over to the parent process, and taking them back; see far_blocks.h.
#include "kvmain/far_blocks.h"

#include "client/far_memory.h"
#include "platform/machine.h"
#include "platform/regs.h"

namespace kv::kvmain {
namespace {

constexpr uint8_t kGetPsp = 0x62;
constexpr uint32_t kPspParent = 0x16;
constexpr uint32_t kMcbOwner = 1;
constexpr uint8_t kMcbMiddle = 'M';
constexpr uint8_t kMcbLast = 'Z';

// The linear address of the control block of the block at `segment`, or 0 when there is none.
uint32_t control_block(pc::Machine& pc, uint16_t segment) {
  if (segment == 0) return 0;
  const uint32_t mcb = pc::linear(static_cast<uint16_t>(segment - 1), 0);
  const uint8_t mark = pc.memory().read8(mcb);
  return mark == kMcbMiddle || mark == kMcbLast ? mcb : 0;
}

}  // namespace

uint16_t own_psp(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(kGetPsp);
  pc.int86(0x21, r);
  return r.bx;
}

uint16_t parent_psp(pc::Machine& pc) { return pc.memory().read16(pc::linear(own_psp(pc), kPspParent)); }

bool hand_over_block(pc::Machine& pc, uint16_t segment) {
  const uint32_t mcb = control_block(pc, segment);
  if (mcb == 0 || pc.memory().read16(mcb + kMcbOwner) != own_psp(pc)) return false;
  pc.memory().write16(mcb + kMcbOwner, parent_psp(pc));
  return true;
}

bool reclaim_handed_over(pc::Machine& pc, uint16_t segment) {
  const uint16_t parent = parent_psp(pc);
  const uint32_t mcb = control_block(pc, segment);
  if (mcb == 0 || segment == parent || pc.memory().read16(mcb + kMcbOwner) != parent) return false;
  client::far_free(pc, segment);
  return true;
}

}  // namespace kv::kvmain
