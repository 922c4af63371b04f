// The 512-byte output block; see output_block.h.
#include "export/output_block.h"

#include "platform/invariant.h"

namespace kv::exporter {

// Sends a full block only when the next byte arrives, so after exactly 512 bytes the block stays
// full until another `PutByte` or `WriteLastBlock` empties it.
void OutputBlock::PutByte(int value) {
  if (used_ == kOutputBlockBytes) {
    sink_(std::string_view(block_.data(), used_));
    used_ = 0;
  }
  KV_INVARIANT(1, used_ < kOutputBlockBytes);
  block_[used_++] = static_cast<char>(value & 0xFF);
}

void OutputBlock::PutWord(int value) {
  PutByte(value);
  PutByte(value >> 8);
}

void OutputBlock::WriteLastBlock() {
  KV_INVARIANT(1, used_ <= kOutputBlockBytes);
  if (used_ != 0) sink_(std::string_view(block_.data(), used_));
  used_ = 0;
}

}  // namespace kv::exporter
