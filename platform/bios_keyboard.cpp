// BIOS keyboard buffer and INT 16h; see bios_keyboard.h.
#include "platform/bios_keyboard.h"

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// Keeps typed keys in the ring buffer in BIOS memory and answers INT 16h from it. The front end is
// asked for a key only when a read or status call finds the ring empty; the key is pushed first
// and then taken or peeked like any other. Head and tail live in emulated memory, not in the
// object, so code that changes those words changes what the keyboard sees.
uint16_t next_slot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= bios::kKeyBufferEnd ? bios::kKeyBufferStart : offset;
}

}  // namespace

BiosKeyboard::BiosKeyboard(Machine& pc) : pc_(pc) {}

bool BiosKeyboard::empty() const {
  const Memory& m = pc_.memory();
  return m.read16(bios::kKeyHead) == m.read16(bios::kKeyTail);
}

bool BiosKeyboard::push(BiosKey key) {
  Memory& m = pc_.memory();
  uint16_t tail = m.read16(bios::kKeyTail);
  uint16_t after = next_slot(tail);
  // One of the 16 slots stays unused, because a tail that caught up with the head would mean an
  // empty ring.
  if (after == m.read16(bios::kKeyHead)) return false;
  m.write16(bios::kBase + tail, static_cast<uint16_t>(key.character | (key.scan << 8)));
  m.write16(bios::kKeyTail, after);
  return true;
}

std::optional<BiosKey> BiosKeyboard::peek() const {
  if (empty()) return std::nullopt;
  const Memory& m = pc_.memory();
  uint16_t word = m.read16(bios::kBase + m.read16(bios::kKeyHead));
  return BiosKey{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

std::optional<BiosKey> BiosKeyboard::pop() {
  std::optional<BiosKey> key = peek();
  if (key) {
    Memory& m = pc_.memory();
    m.write16(bios::kKeyHead, next_slot(m.read16(bios::kKeyHead)));
  }
  return key;
}

void BiosKeyboard::clear() {
  Memory& m = pc_.memory();
  m.write16(bios::kKeyHead, bios::kKeyBufferStart);
  m.write16(bios::kKeyTail, bios::kKeyBufferStart);
}

BiosKey BiosKeyboard::wait_and_pop() {
  if (empty()) push(pc_.front_end().wait_key(pc_));
  // The ring holds a key here: either it was not empty, or the push went into an empty ring.
  return *pop();
}

std::optional<BiosKey> BiosKeyboard::check() {
  if (empty()) {
    if (std::optional<BiosKey> arrived = pc_.front_end().poll_key(pc_)) {
      push(*arrived);
    } else {
      // One timer tick, 65536 / 1193180 of a second; a clock in real mode ignores the call.
      pc_.clock().advance(std::chrono::microseconds(54'925));
    }
  }
  return peek();
}

void install_bios_keyboard(Machine& pc) {
  FarPtr stub = pc.rom_stub();
  pc.interrupts().attach(stub, [&pc](Regs& r) {
    BiosKeyboard& keyboard = pc.keyboard();
    switch (r.ah()) {
      case 0x00:
      case 0x10: {
        BiosKey key = keyboard.wait_and_pop();
        r.ax = static_cast<uint16_t>(key.character | (key.scan << 8));
        break;
      }
      case 0x01:
      case 0x11: {
        std::optional<BiosKey> key = keyboard.check();
        // AX keeps its old value when no key is waiting, so callers must test ZF first.
        r.zero = !key.has_value();
        if (key) r.ax = static_cast<uint16_t>(key->character | (key->scan << 8));
        break;
      }
      case 0x02:
        r.set_al(0);
        break;
      default:
        break;
    }
  });
  pc.interrupts().set_vector(0x16, stub);
}

}  // namespace kv::pc
