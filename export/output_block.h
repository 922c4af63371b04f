// The 512-byte output block of the binary format writers: `PutByte` and `PutWord` collect bytes in
// the block and hand a full block to the sink before the next byte goes in.
//
// Invariants:
//   1. 0 <= `Used()` <= 512; a byte is stored only after a full block was handed on, so the block
//      never overflows and no byte is handed on twice.
//   2. The sink sees whole blocks only, except for `WriteLastBlock`, which the writer that finishes
//      the file calls once to hand on what is left (nothing when the block is empty).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kv::exporter {

inline constexpr size_t kOutputBlockBytes = 512;

class OutputBlock {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  explicit OutputBlock(Sink sink) : sink_(std::move(sink)) {}

  // The low 8 bits of `value`.
  void PutByte(int value);
  // A 16-bit value as two bytes, low byte first.
  void PutWord(int value);
  void WriteLastBlock();

  size_t Used() const { return used_; }

 private:
  Sink sink_;
  std::array<char, kOutputBlockBytes> block_{};
  size_t used_ = 0;
};

}  // namespace kv::exporter
