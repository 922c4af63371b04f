// The I/O ports the package touches: the colour adapter's mode (3D8h) and status (3DAh) registers,
// timer channel 2 (42h, 43h) and the speaker gate (61h).
//
// Guarantees:
//   1. Every read of 3DAh toggles bits 0 and 3 (display enable / vertical retrace), so a program that
//      waits for the retrace bit to come or to go always sees it change on its next read.
//   2. The speaker sounds while bits 0 and 1 of port 61h are both set, at 1193180 / divisor Hz with the
//      divisor last loaded into channel 2 (mode byte B6h, then low and high byte to port 42h).
//   3. Ports not listed read as FFh and ignore writes, as an empty bus does.
#pragma once

#include <cstdint>
#include <functional>

namespace kv::pc {

class Ports {
 public:
  // `speaker` is told the frequency when the speaker starts and 0 when it stops.
  void set_speaker(std::function<void(unsigned hz)> speaker) { speaker_ = std::move(speaker); }

  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  bool display_enabled() const { return (mode_select_ & 0x08) != 0; }
  uint16_t timer2_divisor() const { return divisor_; }
  bool speaker_on() const { return (gate_ & 0x03) == 0x03; }

 private:
  uint8_t mode_select_ = 0x29;
  uint8_t status_ = 0x00;
  uint8_t timer_mode_ = 0;
  bool divisor_high_next_ = false;
  uint16_t divisor_ = 0;
  uint16_t pending_divisor_ = 0;
  uint8_t gate_ = 0;
  std::function<void(unsigned)> speaker_;
};

}  // namespace kv::pc
