// Emulated I/O ports; see ports.h.
#include "platform/ports.h"

namespace kv::pc {
namespace {
// Models a few port registers as plain members selected by port number. A tone takes two steps:
// the divisor goes in through the timer ports, then a gate write that turns the speaker on reports
// the frequency to the callback.
constexpr uint16_t kModeSelectPort = 0x3D8;
constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint16_t kTimer2Port = 0x42;
constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint32_t kTimerHz = 1193180;
}  // namespace

uint8_t Ports::in(uint16_t port) {
  switch (port) {
    case kModeSelectPort:
      return mode_select_;
    case kStatusPort:
      status_ ^= 0x09;
      return status_;
    case kSpeakerPort:
      return gate_;
    default:
      return 0xFF;
  }
}

void Ports::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kModeSelectPort:
      mode_select_ = value;
      break;
    case kTimerControlPort:
      timer_mode_ = value;
      divisor_high_next_ = false;
      break;
    case kTimer2Port:
      if (!divisor_high_next_) {
        pending_divisor_ = value;
        divisor_high_next_ = true;
      } else {
        // Low byte A9h, then high byte 04h, give 04A9h = 1193, which sounds at 1193180 / 1193 =
        // 1000 Hz.
        divisor_ = static_cast<uint16_t>(pending_divisor_ | (value << 8));
        divisor_high_next_ = false;
      }
      break;
    case kSpeakerPort: {
      bool was_on = speaker_on();
      gate_ = value;
      if (speaker_ && speaker_on() != was_on) {
        // A divisor of 0 counts as 65536, about 18 Hz, which also avoids a division by zero.
        unsigned divisor = divisor_ == 0 ? 65536u : divisor_;
        speaker_(speaker_on() ? kTimerHz / divisor : 0);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace kv::pc
