// The PFS writer's blocks; see pfs_blocks.h.
#include "formats/pfs_blocks.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace kv::formats {
namespace {

// This is 124. At 124 itself two bytes would still fit, and word() then places them one by one
// through byte() with the same result.
constexpr size_t kWordRoom = kPfsRunOnOffset - 2;  // below this a word goes straight in

}  // namespace

PfsBlockWriter::PfsBlockWriter(RandomSink& sink) : sink_(sink), group_(kPfsGroupBlocks * kPfsBlockBytes) {
  open_group();
}

void PfsBlockWriter::open_group() {
  std::fill(group_.begin(), group_.end(), 0);
  for (uint32_t n = group_base_ + 1; n < group_base_ + kPfsGroupBlocks; ++n) {
    // In group 0 the links run from block 127 (naming 126) down to block 65 (naming 64), and block
    // 64 keeps 0. In later groups the loop's start skips the first block, so 129 names 128 and 128
    // keeps 0.
    if (n > kPfsFirstGroupFree)
      put_word(PfsBlock(group_block(n), kPfsBlockBytes), kPfsRunOnOffset, static_cast<uint16_t>(n - 1));
  }
}

void PfsBlockWriter::flush() { sink_.write_at(static_cast<uint64_t>(group_base_) * kPfsBlockBytes, group_); }

uint32_t PfsBlockWriter::blocks_left() const {
  const uint32_t group = group_base_ / kPfsGroupBlocks;
  // What the current group has, plus 128 for each group that can still be opened: 64 + 511 x 128 =
  // 65472 for a new file.
  return static_cast<uint32_t>(free_in_group_) + (kPfsLastGroup - group) * kPfsGroupBlocks;
}

uint16_t PfsBlockWriter::allocate() {
  assert(blocks_left() > 0);  // the writer asks only for blocks it has counted on
  // The 65th call finds group 0 used up: the count goes from 0 to -1 and is set to 127, one of the
  // new 128 being handed out now. GroupEnd becomes 256 and the block returned is 255.
  if (--free_in_group_ < 0) {
    free_in_group_ = static_cast<int32_t>(kPfsGroupBlocks - 1);
    group_end_ += kPfsGroupBlocks;
    next_free_ = group_end_ - 1;
    // The block in hand goes into the group's memory first, so that the flushed group holds its
    // present content. The flush must come before the base moves, because its offset is computed
    // from the base and open_group() clears the same memory.
    store();
    flush();
    group_base_ += kPfsGroupBlocks;
    open_group();
  }
  return static_cast<uint16_t>(next_free_--);
}

void PfsBlockWriter::start(uint16_t block) {
  image_.fill(0);
  in_hand_ = block;
  position_ = 0;
}

void PfsBlockWriter::byte(uint8_t value) {
  if (position_ < kPfsRunOnOffset) {
    image_[position_++] = value;
    return;
  }
  const uint16_t on = allocate();
  // The link goes into the old image before start() clears it. If allocate() has just opened a new
  // group, the old block lies outside it and store() writes straight to the sink.
  set_word(kPfsRunOnOffset, on);
  store();
  start(on);
  image_[0] = value;
  position_ = 1;
}

void PfsBlockWriter::word(uint16_t value) {
  if (position_ < kWordRoom) {
    put_word(image_, position_, value);
    position_ += 2;
    return;
  }
  byte(static_cast<uint8_t>(value & 0xFF));
  byte(static_cast<uint8_t>(value >> 8));
}

void PfsBlockWriter::bytes(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // With the block full, one byte goes through byte(), which brings in the run-on block; copying
    // then goes on from position 1. From position 12, 200 bytes go as 114, 1 and 85.
    if (position_ >= kPfsRunOnOffset) {
      byte(static_cast<uint8_t>(text[i++]));
      continue;
    }
    const size_t n = std::min(text.size() - i, kPfsRunOnOffset - position_);
    std::memcpy(image_.data() + position_, text.data() + i, n);
    position_ += n;
    i += n;
  }
}

void PfsBlockWriter::store_image(uint32_t block, PfsConstBlock image) {
  if (in_group(block)) {
    std::memcpy(group_block(block), image.data(), kPfsBlockBytes);
  } else {
    sink_.write_at(static_cast<uint64_t>(block) * kPfsBlockBytes, image);
  }
}

void PfsBlockWriter::store() { store_image(in_hand_, image_); }

void PfsBlockWriter::patch_word(uint16_t block, size_t offset, uint16_t value) {
  // The image needs the word too, or the next store() would put the old value back over the patch.
  if (block == in_hand_) set_word(offset, value);
  if (in_group(block)) {
    put_word(PfsBlock(group_block(block), kPfsBlockBytes), offset, value);
    return;
  }
  const std::array<uint8_t, 2> bytes = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  sink_.write_at(static_cast<uint64_t>(block) * kPfsBlockBytes + offset, bytes);
}

// While group 0 is the current group this changes only memory, and the header reaches the sink
// with the next flush().
void PfsBlockWriter::store_header(PfsConstBlock header) { store_image(0, header); }

}  // namespace kv::formats
