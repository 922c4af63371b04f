// Console lines and key waits through DOS; see console_lines.h.
#include "install/console_lines.h"

#include <span>

#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::install {
namespace {

constexpr uint16_t kStandardOutput = 1;
constexpr uint8_t kInputWithoutEcho = 0x08;

uint8_t read_character(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(kInputWithoutEcho);
  pc.int86(0x21, r);
  return r.al();
}

}  // namespace

void print_text(pc::Machine& pc, std::string_view text) {
  pc::dos::write(pc, kStandardOutput,
                 std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void print_line(pc::Machine& pc, std::string_view text) {
  print_text(pc, text);
  print_text(pc, "\r\n");
}

void wait_for_key(pc::Machine& pc) {
  if (read_character(pc) == 0) read_character(pc);  // the scan code of an extended key
}

}  // namespace kv::install
