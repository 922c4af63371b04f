// The PC's one megabyte of real-mode memory, addressed by segment:offset.
//
// Everything the programs of the package treat as memory lives in this one byte array: the interrupt
// vector table at 0000:0000, the BIOS data area at 0040:0000, the DOS memory arena with its control
// blocks, program blocks, far buffers and the text screen at B000:0000 / B800:0000.
//
// Guarantees:
//   1. Every access is inside the array: linear addresses wrap at 1 MiB as on an 8088 (A20 off), so no
//      segment:offset pair a program computes can reach host memory outside it.
//   2. Multi-byte values are little-endian and need no alignment.
//   3. Block copies that cross the top of memory wrap byte for byte like the single accesses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv::pc {

inline constexpr uint32_t kMemorySize = 1u << 20;
inline constexpr uint32_t kAddressMask = kMemorySize - 1;

// Linear address of segment:offset (20 bits, wrapping at 1 MiB).
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & kAddressMask;
}

// A far pointer as DOS programs keep it: offset first, then segment, in memory.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  constexpr uint32_t address() const { return linear(segment, offset); }
  constexpr bool is_null() const { return segment == 0 && offset == 0; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

class Memory {
 public:
  Memory();

  uint8_t read8(uint32_t address) const { return bytes_[address & kAddressMask]; }
  void write8(uint32_t address, uint8_t value) { bytes_[address & kAddressMask] = value; }
  uint16_t read16(uint32_t address) const;
  void write16(uint32_t address, uint16_t value);
  uint32_t read32(uint32_t address) const;
  void write32(uint32_t address, uint32_t value);

  FarPtr read_far(uint32_t address) const;
  void write_far(uint32_t address, FarPtr value);

  void read_block(uint32_t address, void* out, size_t count) const;
  void write_block(uint32_t address, const void* in, size_t count);
  void fill(uint32_t address, uint8_t value, size_t count);
  void copy(uint32_t from, uint32_t to, size_t count);  // overlapping ranges behave like memmove

  // A NUL-terminated text of at most `limit` bytes (the NUL is not part of the result).
  std::string read_asciiz(uint32_t address, size_t limit = 0xFFFF) const;
  // Writes the text and a terminating NUL.
  void write_asciiz(uint32_t address, std::string_view text);
  std::string read_text(uint32_t address, size_t count) const;
  void write_text(uint32_t address, std::string_view text) { write_block(address, text.data(), text.size()); }

  // Direct view for hot paths; valid while [address, address + count) does not wrap.
  bool contiguous(uint32_t address, size_t count) const { return address + count <= kMemorySize; }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }

 private:
  // Zeroed by the system (calloc of a block this large maps fresh zero pages), so that a machine
  // that uses a few kilobytes never writes the whole megabyte.
  struct FreeBytes {
    void operator()(uint8_t* bytes) const;
  };
  std::unique_ptr<uint8_t[], FreeBytes> bytes_;
};

}  // namespace kv::pc
