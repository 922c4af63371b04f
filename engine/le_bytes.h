// Little-endian fields in host byte arrays (far memory has its own helpers in pc::Memory).
#pragma once

#include <cstdint>
#include <span>

namespace kv::engine {

inline void put_le16(std::span<uint8_t> at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void put_le32(std::span<uint8_t> at, uint32_t value) {
  put_le16(at, static_cast<uint16_t>(value));
  put_le16(at.subspan(2), static_cast<uint16_t>(value >> 16));
}

inline uint16_t get_le16(std::span<const uint8_t> at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline uint32_t get_le32(std::span<const uint8_t> at) {
  return get_le16(at) | (uint32_t{get_le16(at.subspan(2))} << 16);
}

}  // namespace kv::engine
