// The block allocation and the block in hand of the PFS writer.
//
// The file grows in groups of 128 blocks. The writer keeps four numbers, as the header records
// them: `GroupEnd` (128), `FreeInGroup` (64), `NextFree` (127) and `GroupBase` (0).
//
// Invariants:
//   1. Every block of an opened group is written, so the file is always GroupEnd x 128 bytes long
//      once it is finished. Opening group g writes its blocks n zero-filled, except that the word at
//      offset 126 is n - 1 when n is not the group's first block and n > 64 (a chain of free blocks
//      running downwards). Group 0 is opened at once: every file has at least 128 blocks.
//   2. Blocks are handed out in the order 127, 126, ..., 64, then 255 down to 128, 383 down to 256,
//      and so on. `FreeInGroup` is the number of blocks the current group still has.
//   3. No block past 65535 is ever handed out (block numbers are words): `blocks_left` says how many
//      are still to be had, and `allocate` is called only while it is above 0.
//   4. The current group is kept in memory and goes to the sink when the next group is opened or the
//      file is finished; blocks of earlier groups are patched in the sink itself.
//   5. The block in hand is a 128-byte image with a write position. A byte at a position below 126
//      is stored there; at 126 a run-on block is allocated, its number goes into the word at offset
//      126, the block in hand is stored and the run-on block becomes the block in hand, zero-filled,
//      with the byte at its offset 0. A word is its low byte, then its high byte; below position 124
//      both go straight in, otherwise each byte takes the byte rule, so a word may be split.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/pfs_layout.h"

namespace kv::formats {

inline constexpr uint32_t kPfsGroupBlocks = 128;
inline constexpr uint32_t kPfsFirstGroupFree = 64;
inline constexpr uint32_t kPfsLastGroup = (kPfsLastBlock + 1) / kPfsGroupBlocks - 1;

class PfsBlockWriter {
 public:
  explicit PfsBlockWriter(RandomSink& sink);

  uint32_t blocks_left() const;
  uint16_t allocate();

  // The block in hand.
  void start(uint16_t block);  // zero-filled, position 0
  void set_word(size_t offset, uint16_t value) { put_word(image_, offset, value); }
  void set_position(size_t position) { position_ = position; }
  void byte(uint8_t value);
  void word(uint16_t value);
  void bytes(std::string_view bytes);
  void store();  // the block in hand into the file
  uint16_t in_hand() const { return in_hand_; }

  // A word of a block stored before, or of the block in hand.
  void patch_word(uint16_t block, size_t offset, uint16_t value);
  // Block 0, written last.
  void store_header(PfsConstBlock header);
  // The current group into the sink.
  void flush();

  uint32_t group_end() const { return group_end_; }
  int32_t free_in_group() const { return free_in_group_; }
  uint32_t next_free() const { return next_free_; }

 private:
  void open_group();
  bool in_group(uint32_t block) const { return block >= group_base_ && block < group_base_ + kPfsGroupBlocks; }
  uint8_t* group_block(uint32_t block) { return group_.data() + (block - group_base_) * kPfsBlockBytes; }
  void store_image(uint32_t block, PfsConstBlock image);

  RandomSink& sink_;
  uint32_t group_end_ = kPfsGroupBlocks;
  int32_t free_in_group_ = kPfsFirstGroupFree;
  uint32_t next_free_ = kPfsGroupBlocks - 1;
  uint32_t group_base_ = 0;
  std::vector<uint8_t> group_;
  std::array<uint8_t, kPfsBlockBytes> image_{};
  uint16_t in_hand_ = 0;
  size_t position_ = 0;
};

}  // namespace kv::formats
