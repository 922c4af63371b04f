// One megabyte of PC memory; see memory.h for the addressing rules.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace kv::pc {

// Keeps the PC's memory in one zeroed heap block and serves it as bytes, little-endian values, far
// pointers, blocks and texts. Wider values are built from read8 and write8, which mask each
// address, so a value may straddle the top of memory. Block calls mask the start once, then work
// in runs that stop at the top and go on at address 0.
void Memory::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

Memory::Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

uint16_t Memory::read16(uint32_t address) const {
  // At FFFFF the low byte is the last one in memory and the high byte comes from 00000.
  return static_cast<uint16_t>(read8(address) | (read8(address + 1) << 8));
}

void Memory::write16(uint32_t address, uint16_t value) {
  write8(address, static_cast<uint8_t>(value));
  write8(address + 1, static_cast<uint8_t>(value >> 8));
}

uint32_t Memory::read32(uint32_t address) const {
  return uint32_t{read16(address)} | (uint32_t{read16(address + 2)} << 16);
}

void Memory::write32(uint32_t address, uint32_t value) {
  write16(address, static_cast<uint16_t>(value));
  write16(address + 2, static_cast<uint16_t>(value >> 16));
}

FarPtr Memory::read_far(uint32_t address) const { return FarPtr{read16(address + 2), read16(address)}; }

void Memory::write_far(uint32_t address, FarPtr value) {
  write16(address, value.offset);
  write16(address + 2, value.segment);
}

void Memory::read_block(uint32_t address, void* out, size_t count) const {
  address &= kAddressMask;
  auto* dst = static_cast<uint8_t*>(out);
  while (count > 0) {
    // Four bytes at FFFFE make two runs: two up to the top, then two from address 0.
    size_t run = std::min<size_t>(count, kMemorySize - address);
    std::memcpy(dst, bytes_.get() + address, run);
    dst += run;
    count -= run;
    address = 0;
  }
}

void Memory::write_block(uint32_t address, const void* in, size_t count) {
  address &= kAddressMask;
  const auto* src = static_cast<const uint8_t*>(in);
  while (count > 0) {
    size_t run = std::min<size_t>(count, kMemorySize - address);
    std::memcpy(bytes_.get() + address, src, run);
    src += run;
    count -= run;
    address = 0;
  }
}

void Memory::fill(uint32_t address, uint8_t value, size_t count) {
  address &= kAddressMask;
  while (count > 0) {
    size_t run = std::min<size_t>(count, kMemorySize - address);
    std::memset(bytes_.get() + address, value, run);
    count -= run;
    address = 0;
  }
}

void Memory::copy(uint32_t from, uint32_t to, size_t count) {
  from &= kAddressMask;
  to &= kAddressMask;
  // memmove copes with overlap while neither range wraps. Otherwise the source is read in full
  // into a staging buffer before the first write, so overlap cannot spoil it there either.
  if (contiguous(from, count) && contiguous(to, count)) {
    std::memmove(bytes_.get() + to, bytes_.get() + from, count);
    return;
  }
  std::vector<uint8_t> staging(count);
  read_block(from, staging.data(), count);
  write_block(to, staging.data(), count);
}

std::string Memory::read_asciiz(uint32_t address, size_t limit) const {
  std::string text;
  // If no NUL turns up within limit bytes, the result is exactly those bytes; a limit of 0 gives
  // an empty text.
  for (size_t i = 0; i < limit; ++i) {
    char c = static_cast<char>(read8(address + static_cast<uint32_t>(i)));
    if (c == '\0') break;
    text.push_back(c);
  }
  return text;
}

void Memory::write_asciiz(uint32_t address, std::string_view text) {
  write_text(address, text);
  // The NUL follows the last character, so the target needs one byte more than the text.
  write8(address + static_cast<uint32_t>(text.size()), 0);
}

std::string Memory::read_text(uint32_t address, size_t count) const {
  std::string text(count, '\0');
  read_block(address, text.data(), count);
  return text;
}

}  // namespace kv::pc
