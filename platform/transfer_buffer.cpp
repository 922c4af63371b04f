// The kernel's transfer area for native DOS callers, handed out as a stack; see dos_calls.h.
#include <stdexcept>

#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::pc::dos {

TransferBuffer::TransferBuffer(Machine& pc, size_t bytes) : pc_(pc), size_((bytes + 15) & ~size_t{15}) {
  size_t& used = pc_.transfer_used();
  if (used + size_ > map::kTransferSize) throw std::length_error("DOS transfer area exhausted");
  uint32_t address = (uint32_t{map::kTransferSegment} << 4) + static_cast<uint32_t>(used);
  far_ = FarPtr{static_cast<uint16_t>(address >> 4), 0};
  used += size_;
}

TransferBuffer::~TransferBuffer() { pc_.transfer_used() -= size_; }

}  // namespace kv::pc::dos
