// The 512-byte block streams that worksheet files are read and written through.
//
// Reading (`LotusBlockReader`): bytes are taken from the caller's source 32 blocks at a time (the
// size only changes the number of reads the source sees); a read or a skip that runs past them goes
// on in the next ones, so a record of any length is passed over whole. The block position is that
// of the next byte inside its 512-byte block, 1..512, as the import error screen shows it; the
// offset counts every byte taken from the start.
//
// Writing (`LotusBlockWriter`) guarantees:
//   1. The sink is handed whole blocks only, each once, in order.
//   2. `Finish` fills the block under way with bytes 0 and hands it on; a block still empty is not
//      handed on. So the bytes handed on are always a whole number of blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/delimited_writer.h"
#include "formats/lotus_layout.h"
#include "formats/text_lines.h"

namespace kv::formats {

class LotusBlockReader {
 public:
  explicit LotusBlockReader(ByteSource& source) : source_(source) {}

  // Up to out.size() bytes into out; fewer only at the end of the source. Returns the count.
  size_t Read(std::span<uint8_t> out);
  // Passes over up to n bytes; fewer only at the end of the source. Returns the count.
  size_t Skip(size_t n);

  uint64_t Offset() const { return block_start_ + position_; }
  int BlockPosition() const { return static_cast<int>(Offset() % kLotusBlockBytes) + 1; }

 private:
  bool NextBlock();  // false at the end of the source

  static constexpr size_t kPieceBytes = 32 * kLotusBlockBytes;

  ByteSource& source_;
  std::array<char, kPieceBytes> block_{};
  size_t filled_ = 0;    // bytes of the source in block_
  size_t position_ = 0;  // next byte of block_, 0-based
  uint64_t block_start_ = 0;
};

class LotusBlockWriter {
 public:
  explicit LotusBlockWriter(ByteSink sink) : sink_(std::move(sink)) {}

  void PutByte(uint8_t value);
  // Low byte first.
  void PutWord(uint16_t value);
  void PutBytes(std::string_view bytes);
  void Finish();

 private:
  ByteSink sink_;
  std::array<char, kLotusBlockBytes> block_{};
  size_t used_ = 0;
};

}  // namespace kv::formats
