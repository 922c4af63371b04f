// Power-on contents of the BIOS data area; offsets in bios_data.h.
#include "platform/bios_data.h"

namespace kv::pc::bios {

void initialise(Memory& memory, bool monochrome, uint32_t conventional_kb) {
  memory.fill(kBase, 0, 0x100);
  // One diskette drive present (bit 0), 80-column colour or monochrome start-up mode (bits 4-5).
  memory.write16(kEquipment, static_cast<uint16_t>(0x0001 | (monochrome ? kEquipmentMono : kEquipmentColour80)));
  memory.write16(kMemoryKb, static_cast<uint16_t>(conventional_kb));
  memory.write16(kKeyHead, kKeyBufferStart);
  memory.write16(kKeyTail, kKeyBufferStart);
  memory.write8(kVideoMode, monochrome ? 7 : 3);
  memory.write16(kColumns, 80);
  memory.write16(kCursorPosition, 0);
  // Default underline cursor: lines 6-7 on the colour adapter, 11-12 on the monochrome one.
  memory.write16(kCursorShape, monochrome ? 0x0B0C : 0x0607);
  memory.write16(kCrtcPort, monochrome ? 0x3B4 : 0x3D4);
  // Mode select: 80x25 text, video enabled, blink enabled (29h) on colour; 29h on mono likewise.
  memory.write8(kModeSelect, 0x29);
}

}  // namespace kv::pc::bios
