// Where things live in the PC's first megabyte.
//
//   linear           segment:offset   what
//   00000-003FF      0000:0000        interrupt vector table, 256 far pointers
//   00400-004FF      0040:0000        BIOS data area (bios_data.h)
//   00500-006FF      0050:0000        DOS kernel data: list of lists, current directories, FCB search state
//   00700-106FF      0070:0000        DOS transfer area for native callers (64 KiB, dos_calls.h)
//   10700-10FFF      1070:0000        native handler stubs of the DOS kernel (one byte each)
//   11000-...        1100:0000        first memory control block of the DOS arena
//   ...  -9FFFF                       end of conventional memory (640 KiB unless configured smaller)
//   B0000-B0FFF      B000:0000        monochrome text screen
//   B8000-BBFFF      B800:0000        colour text screen (page 0 is the first 4000 bytes)
//   F0000-FFFFF      F000:0000        ROM BIOS: native handler stubs of the BIOS
#pragma once

#include <cstdint>

namespace kv::pc::map {

inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kDosDataSegment = 0x0050;
inline constexpr uint16_t kTransferSegment = 0x0070;
inline constexpr uint32_t kTransferSize = 0x10000;
inline constexpr uint16_t kDosStubSegment = 0x1070;
inline constexpr uint16_t kFirstMcbSegment = 0x1100;
inline constexpr uint16_t kMonoVideoSegment = 0xB000;
inline constexpr uint16_t kColourVideoSegment = 0xB800;
inline constexpr uint16_t kRomBiosSegment = 0xF000;

// Largest conventional memory a PC can have; the configured size may only be smaller.
inline constexpr uint32_t kMaxConventionalKb = 640;
// Smallest configuration that still leaves an arena after the kernel's own areas.
inline constexpr uint32_t kMinConventionalKb = 128;

}  // namespace kv::pc::map
