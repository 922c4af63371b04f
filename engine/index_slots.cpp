// Index slots and their KeyBuffers; see index_slots.h.
#include "engine/index_slots.h"

#include "platform/machine.h"

namespace kv::engine {

// The range is tested before the array is read. A slot can also point at a block that is no longer
// in use, which counts as not open.
IndexControl* index_or_fail(EngineState& e, int slot) {
  IndexControl* c = slot >= 0 && slot < kIndexSlots ? e.index_slot[static_cast<size_t>(slot)] : nullptr;
  if (c == nullptr || !c->in_use) {
    fail(e.regs, kFailed, kIndexNotOpenLocation, index_error::kCodeNotOpen);
    return nullptr;
  }
  return c;
}

KeySlot::KeySlot(EngineState& e, int slot, bool need_buffer) : e_(e) {
  index_ = index_or_fail(e, slot);
  if (index_ == nullptr) return;
  buffer_ = e.key_buffer[static_cast<size_t>(slot)];
  // Without need_buffer a null KeyBuffer is accepted, and load_key and store_key then do nothing.
  if (need_buffer && buffer_.is_null()) {
    fail(e.regs, kFailed, kLocationBadIndexSlot, index_error::kCodeBadParameter);
    return;
  }
  ready_ = true;
}

// A slot without an index keeps a null buffer_, so the test also guards the use of index_.
void KeySlot::load_key() {
  if (!buffer_.is_null()) e_.pc.memory().read_block(buffer_.address(), key_.data(), index_->key_length);
}

void KeySlot::store_key() {
  if (!buffer_.is_null()) e_.pc.memory().write_block(buffer_.address(), key_.data(), index_->key_length);
}

}  // namespace kv::engine
