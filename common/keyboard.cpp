// Keys through DOS, the cursor through the BIOS, tones through timer channel 2; see keyboard.h.
#include "common/keyboard.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/machine.h"

namespace kv::common {
namespace {

// Drives the keyboard, cursor and speaker of the machine through its interrupts and ports. Keys
// are taken through DOS but looked for through the BIOS, so a program can test with key_waiting
// before read_key blocks. The named tones all go through speaker_tone, and hiding or showing the
// cursor comes down to set_cursor_shape.
constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kTimer2Port = 0x42;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kTimer2SquareWave = 0xB6;
constexpr uint8_t kSpeakerGateBits = 0x03;
constexpr uint32_t kToneDividend = 1331000;
constexpr auto kToneUnit = std::chrono::milliseconds(10);

uint8_t dos_console_input(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x07);
  pc.int86(0x21, r);
  return r.al();
}

// n units of about 10 ms each.
void tone_wait(pc::Machine& pc, int units) {
  auto span = kToneUnit * units;
  if (pc.clock().is_virtual()) {
    pc.clock().advance(std::chrono::duration_cast<std::chrono::microseconds>(span));
  } else {
    std::this_thread::sleep_for(span);
  }
  // The front end gets its turn after the wait on either kind of clock.
  pc.front_end().idle(pc);
}

}  // namespace

int read_key(pc::Machine& pc) {
  uint8_t c = dos_console_input(pc);
  // A zero byte announces an extended key, whose scan code needs a second read. F10 arrives as 0
  // and then 68 and becomes 68 x 256 = 17408, which cannot clash with a character code.
  if (c != 0) return c;
  return extended_key(dos_console_input(pc));
}

int key_waiting(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x01);
  pc.int86(0x16, r);
  // The BIOS sets the zero flag when its buffer is empty.
  return r.zero ? 0 : 1;
}

void speaker_tone(pc::Machine& pc, int value, int units) {
  // Keeps zero out of the division below and negative values out of the unsigned conversion.
  if (value < 1) return;
  // Tone 100 gives 13310, or 33FEh, sent as FEh and then 33h. Values up to 20 would exceed 16 bits
  // and are held at FFFFh.
  const auto divisor = static_cast<uint16_t>(std::min<uint32_t>(kToneDividend / static_cast<uint32_t>(value), 0xFFFF));
  pc::Ports& ports = pc.ports();
  ports.out(kTimerControlPort, kTimer2SquareWave);
  ports.out(kTimer2Port, static_cast<uint8_t>(divisor));
  ports.out(kTimer2Port, static_cast<uint8_t>(divisor >> 8));
  const uint8_t gate = ports.in(kSpeakerPort);
  ports.out(kSpeakerPort, gate | kSpeakerGateBits);
  // A negative count becomes no wait at all, so a virtual clock is never moved backwards.
  tone_wait(pc, std::max(units, 0));
  ports.out(kSpeakerPort, gate);
}

void short_tone(pc::Machine& pc) { speaker_tone(pc, 100, 15); }
void error_tone(pc::Machine& pc) { speaker_tone(pc, 1000, 30); }
void full_tone(pc::Machine& pc) { speaker_tone(pc, 4000, 5); }

CursorShape block_cursor(const Adapter& a) { return a.adapter == 0 ? CursorShape{0, 13} : CursorShape{0, 7}; }

CursorShape line_cursor(const Adapter& a) { return a.adapter == 0 ? CursorShape{12, 13} : CursorShape{6, 7}; }

void set_cursor_position(pc::Machine& pc, int row, int col) {
  pc::Regs r;
  r.set_ah(0x02);
  r.set_bh(0);
  r.set_dh(static_cast<uint8_t>(row - 1));
  r.set_dl(static_cast<uint8_t>(col - 1));
  pc.int86(0x10, r);
}

CursorPosition cursor_position(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x03);
  r.set_bh(0);
  pc.int86(0x10, r);
  return CursorPosition{r.dh() + 1, r.dl() + 1};
}

void set_cursor_shape(pc::Machine& pc, CursorShape shape) {
  pc::Regs r;
  r.set_ah(0x01);
  r.set_ch(shape.start);
  r.set_cl(shape.end);
  pc.int86(0x10, r);
}

void hide_cursor(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x03);
  r.set_bh(0);
  pc.int86(0x10, r);
  // The shape is read first so that its scan lines survive: a start line of 6 becomes 26h and the
  // end line stays.
  set_cursor_shape(pc, CursorShape{static_cast<uint8_t>(r.ch() | kCursorOffBit), r.cl()});
}

void show_cursor(pc::Machine& pc, const Adapter& a, int row, int col) {
  set_cursor_position(pc, row, col);
  // The line shapes have the off bit clear, so this also brings back a cursor that hide_cursor
  // turned off.
  set_cursor_shape(pc, line_cursor(a));
}

}  // namespace kv::common
