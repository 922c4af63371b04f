// The BIOS data area at 0040:0000: the few fields the package and this PC use.
//
//   offset  size  field
//   10h     2     equipment word; bits 4-5 initial video mode: 10b = 80x25 colour, 11b = monochrome
//   13h     2     conventional memory size in KB
//   1Ah     2     keyboard buffer head (offset from 0040:0000 of the next key to read)
//   1Ch     2     keyboard buffer tail (offset where the next key is stored)
//   1Eh     32    keyboard buffer: 16 words, low byte the character, high byte the scan code
//   49h     1     current video mode (3 = 80x25 colour text, 7 = monochrome text)
//   4Ah     2     screen columns (80)
//   50h     2     cursor position of page 0: low byte column, high byte row, both from 0
//   60h     2     cursor shape: low byte end scan line, high byte start scan line (bit 5 = hidden)
//   63h     2     base port of the video controller (3D4h colour, 3B4h monochrome)
//   65h     1     current value of the mode select register (port 3D8h)
//   6Ch     4     timer ticks since midnight (18.2 a second)
// The keyboard buffer is a ring: head == tail means empty; it holds at most 15 keys.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/memory_map.h"

namespace kv::pc::bios {

inline constexpr uint32_t kBase = uint32_t{map::kBiosDataSegment} << 4;
inline constexpr uint32_t kEquipment = kBase + 0x10;
inline constexpr uint32_t kMemoryKb = kBase + 0x13;
inline constexpr uint32_t kKeyHead = kBase + 0x1A;
inline constexpr uint32_t kKeyTail = kBase + 0x1C;
inline constexpr uint16_t kKeyBufferStart = 0x1E;
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint32_t kVideoMode = kBase + 0x49;
inline constexpr uint32_t kColumns = kBase + 0x4A;
inline constexpr uint32_t kCursorPosition = kBase + 0x50;
inline constexpr uint32_t kCursorShape = kBase + 0x60;
inline constexpr uint32_t kCrtcPort = kBase + 0x63;
inline constexpr uint32_t kModeSelect = kBase + 0x65;
inline constexpr uint32_t kTimerTicks = kBase + 0x6C;

inline constexpr uint16_t kEquipmentVideoMask = 0x0030;
inline constexpr uint16_t kEquipmentColour80 = 0x0020;
inline constexpr uint16_t kEquipmentMono = 0x0030;

inline constexpr uint8_t kCursorHiddenBit = 0x20;

// Fills the area as the BIOS leaves it after the power-on self test.
void initialise(Memory& memory, bool monochrome, uint32_t conventional_kb);

}  // namespace kv::pc::bios
