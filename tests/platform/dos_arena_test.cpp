// The DOS memory chain: first-fit allocation, release and merge, resize, the largest free block,
// the error codes 7, 8 and 9, and the same through INT 21h 48h/49h/4Ah.
#include "platform/dos_arena.h"

#include <gtest/gtest.h>

#include "platform/dos_calls.h"
#include "tests/support/temp_pc.h"

namespace kv::pc {
namespace {

// Drives the memory chain in a bare Memory without a machine, so that a test can read and damage
// the control blocks directly. Each allocated block is preceded by a one-paragraph MCB, which is
// why the expected sizes and segments keep an extra 1. The fixture's tests look at placement,
// merging, resizing and broken chains through the arena's own methods. The last test repeats the
// main steps through DOS calls on a whole PC, where the arena's size is not fixed and results are
// compared with a first query.
constexpr uint16_t kFirst = 0x1000;
constexpr uint16_t kTop = 0x2000;  // 1000h paragraphs in all, the first MCB included

class Arena : public ::testing::Test {
 protected:
  // The MCB lies in the paragraph below the block, with its signature in byte 0: 'M' when another
  // block follows, 'Z' for the last one.
  uint8_t signature(uint16_t segment) const { return memory_.read8(linear(static_cast<uint16_t>(segment - 1), 0)); }
  Memory memory_;
  // Built on memory_, which therefore has to be declared first.
  DosArena arena_{memory_, kFirst, kTop};
};

TEST_F(Arena, AllocatesFirstFitAndSplitsTheFreeBlock) {
  EXPECT_EQ(arena_.largest_free().paragraphs, 0x0FFF);
  ArenaResult a = arena_.allocate(0x100, 0x50);
  ArenaResult b = arena_.allocate(0x200, 0x60);
  ASSERT_EQ(a.error, 0);
  ASSERT_EQ(b.error, 0);
  EXPECT_EQ(a.segment, kFirst + 1);
  EXPECT_EQ(b.segment, kFirst + 1 + 0x100 + 1);
  EXPECT_EQ(signature(a.segment), 'M');
  EXPECT_EQ(arena_.owner_of(b.segment), 0x60);
  EXPECT_EQ(arena_.size_of(b.segment), 0x200);
  // FFFh - 101h - 201h = CFDh paragraphs.
  EXPECT_EQ(arena_.largest_free().paragraphs, 0x0FFF - 0x100 - 1 - 0x200 - 1);
  // A freed block is reused first when it is large enough.
  ASSERT_EQ(arena_.release(a.segment).error, 0);
  EXPECT_EQ(arena_.allocate(0x80, 0x70).segment, a.segment);
  EXPECT_EQ(arena_.allocate(0x7F, 0x70).segment, a.segment + 0x81);  // the rest of a, MCB taken off
}

TEST_F(Arena, AdjacentFreeBlocksMergeSoTheirSpaceCanBeHadAgain) {
  ArenaResult a = arena_.allocate(0x100, 0x50);
  ArenaResult b = arena_.allocate(0x100, 0x50);
  ArenaResult c = arena_.allocate(0x100, 0x50);
  arena_.release(a.segment);
  arena_.release(b.segment);
  ArenaResult merged = arena_.allocate(0x201, 0x50);  // a + b + b's MCB
  // The space behind c could hold 201h paragraphs as well, so landing on a's segment proves that
  // the two freed blocks were joined.
  EXPECT_EQ(merged.segment, a.segment);
  arena_.release(merged.segment);
  arena_.release(c.segment);
  EXPECT_EQ(arena_.largest_free().paragraphs, 0x0FFF);
  EXPECT_TRUE(arena_.blocks_owned_by(0x50).empty());
}

TEST_F(Arena, InsufficientMemoryReportsTheLargestBlock) {
  arena_.allocate(0x800, 0x50);
  ArenaResult refused = arena_.allocate(0x900, 0x50);
  EXPECT_EQ(refused.error, dos_error::kInsufficientMemory);
  EXPECT_EQ(refused.paragraphs, 0x0FFF - 0x800 - 1);
}

TEST_F(Arena, ResizeShrinksGrowsIntoFreeSpaceAndRefusesBeyondIt) {
  ArenaResult a = arena_.allocate(0x100, 0x50);
  ArenaResult b = arena_.allocate(0x100, 0x50);
  ASSERT_EQ(arena_.resize(a.segment, 0x40).error, 0);
  EXPECT_EQ(arena_.size_of(a.segment), 0x40);
  // Shrinking to 40h left an MCB and BFh free paragraphs; growing takes both back, 40h + 1 + BFh =
  // 100h.
  EXPECT_EQ(arena_.resize(a.segment, 0x100).error, 0);  // back into the space it gave up
  // b begins right behind a, so a cannot gain even one paragraph, and the refusal reports the size
  // it could have.
  ArenaResult too_big = arena_.resize(a.segment, 0x101);
  EXPECT_EQ(too_big.error, dos_error::kInsufficientMemory);
  EXPECT_EQ(too_big.paragraphs, 0x100);
  EXPECT_EQ(arena_.size_of(a.segment), 0x100);
  arena_.release(b.segment);
  EXPECT_EQ(arena_.resize(a.segment, 0x180).error, 0);
  EXPECT_EQ(arena_.resize(a.segment, 0x0FFF).error, 0);  // the whole arena
  EXPECT_EQ(signature(a.segment), 'Z');
}

TEST_F(Arena, BlocksThatAreNotBlocksAreError9) {
  ArenaResult a = arena_.allocate(0x100, 0x50);
  // In turn: zero, a paragraph inside a block, a segment below the arena and one above it.
  for (uint16_t segment : {uint16_t{0}, uint16_t(a.segment + 1), uint16_t{0x0800}, uint16_t{0x3000}}) {
    EXPECT_EQ(arena_.release(segment).error, dos_error::kInvalidBlock) << segment;
    EXPECT_EQ(arena_.resize(segment, 0x10).error, dos_error::kInvalidBlock) << segment;
  }
  EXPECT_EQ(arena_.owner_of(a.segment), 0x50);
}

TEST_F(Arena, ADestroyedChainIsError7AndNothingIsHandedOut) {
  ArenaResult a = arena_.allocate(0x100, 0x50);
  ArenaResult b = arena_.allocate(0x100, 0x50);
  memory_.write8(linear(static_cast<uint16_t>(b.segment - 1), 0), 'X');
  EXPECT_EQ(arena_.allocate(0x200, 0x50).error, dos_error::kArenaDestroyed);
  EXPECT_EQ(arena_.largest_free().error, dos_error::kArenaDestroyed);
  EXPECT_EQ(arena_.resize(a.segment, 0x200).error, dos_error::kArenaDestroyed);
  EXPECT_FALSE(arena_.release_owned_by(0x50));
  // a lies before the damage and its own MCB is intact, so its unchanged owner shows that the
  // chain is checked before anything is released.
  EXPECT_EQ(arena_.owner_of(a.segment), 0x50);  // nothing was freed
  EXPECT_TRUE(arena_.blocks_owned_by(0x50).empty());
  // A size that runs past the top of memory breaks the chain the same way.
  memory_.write8(linear(static_cast<uint16_t>(b.segment - 1), 0), 'M');
  memory_.write16(linear(static_cast<uint16_t>(b.segment - 1), 3), 0xF000);
  EXPECT_EQ(arena_.largest_free().error, dos_error::kArenaDestroyed);
}

TEST(ArenaThroughDos, AllocateReleaseResizeAndTheLargestBlockQuery) {
  test::TempPc pc;
  Machine& m = pc.machine();
  // FFFFh paragraphs can never be granted, so the refusal serves as a query for the largest free
  // block.
  dos::Result query = dos::allocate(m, 0xFFFF);
  EXPECT_EQ(query.error, dos_error::kInsufficientMemory);
  uint16_t largest = query.value;
  EXPECT_GT(largest, 0x8000);
  dos::Result block = dos::allocate(m, 0x100);
  ASSERT_TRUE(block.ok());
  EXPECT_EQ(m.arena().owner_of(block.value), m.loader().current_psp());
  EXPECT_EQ(dos::allocate(m, 0xFFFF).value, largest - 0x101);
  dos::Result grow = dos::resize(m, block.value, 0xFFFF);
  EXPECT_EQ(grow.error, dos_error::kInsufficientMemory);
  // The block could grow to its own 100h, plus the next MCB, plus the largest - 101h paragraphs
  // behind it, which is the first figure again.
  EXPECT_EQ(grow.value, largest);
  EXPECT_TRUE(dos::resize(m, block.value, 0x10).ok());
  EXPECT_TRUE(dos::release(m, block.value).ok());
  EXPECT_EQ(dos::release(m, 0x0123).error, dos_error::kInvalidBlock);
  EXPECT_EQ(dos::allocate(m, 0xFFFF).value, largest);
}

}  // namespace
}  // namespace kv::pc
