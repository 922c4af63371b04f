// INT 24h: raising it for a disk error, and the default handler; protocol in critical_error.h.
#include "platform/dos/critical_error.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/bios_video.h"
#include "platform/machine.h"
#include "platform/memory_map.h"

namespace kv::pc::dosfs {
namespace {

constexpr uint8_t kWritingBit = 0x01;
constexpr uint8_t kFailAllowed = 0x08;
constexpr uint8_t kRetryAllowed = 0x10;
constexpr uint8_t kIgnoreAllowed = 0x20;
constexpr uint8_t kAllAllowed = kFailAllowed | kRetryAllowed | kIgnoreAllowed;

// A block device header (18 bytes) in the kernel's data area, for BP:SI.
//   offset  size  meaning
//   0       4     next driver: FFFF:FFFF (the last)
//   4       2     attribute: 0 (a block device)
//   6       2     strategy entry   8  2  interrupt entry (unused here)
//   10      1     number of units
constexpr FarPtr kDeviceHeader{map::kDosDataSegment, 0x01E0};

constexpr std::array<std::string_view, 13> kErrorTexts = {
    "Write protect", "Unknown unit", "Not ready",      "Unknown command",  "Data",
    "Bad request",   "Seek",         "Unknown media",  "Sector not found", "Printer out of paper",
    "Write fault",   "Read fault",   "General failure"};

uint8_t ah_for(const DiskError& error) {
  uint8_t ah = static_cast<uint8_t>(static_cast<uint8_t>(error.area) << 1) | kAllAllowed;
  if (error.writing) ah |= kWritingBit;
  return ah;
}

// What DOS makes of an answer the flags in `ah` do not allow.
Answer allowed_answer(uint8_t al, uint8_t ah) {
  if (al > 3) return Answer::kFail;
  auto answer = static_cast<Answer>(al);
  if (answer == Answer::kIgnore && !(ah & kIgnoreAllowed)) return Answer::kFail;
  if (answer == Answer::kRetry && !(ah & kRetryAllowed)) return Answer::kFail;
  if (answer == Answer::kFail && !(ah & kFailAllowed)) return Answer::kAbort;
  return answer;
}

void print(Machine& pc, std::string_view text) {
  for (char c : text) teletype(pc, static_cast<uint8_t>(c));
}

std::string prompt_for(uint8_t ah) {
  std::string prompt = "Abort";
  if (ah & kRetryAllowed) prompt += ", Retry";
  if (ah & kIgnoreAllowed) prompt += ", Ignore";
  if (ah & kFailAllowed) prompt += ", Fail";
  return prompt + "?";
}

// DOS's own handler: message, prompt, and a key that is one of the offered answers.
void default_handler(Machine& pc, Regs& r) {
  uint8_t ah = r.ah();
  uint8_t code = static_cast<uint8_t>(r.di);
  std::string_view what = code < kErrorTexts.size() ? kErrorTexts[code] : "General failure";
  std::string message = "\r\n" + std::string(what) + " error " + ((ah & kWritingBit) ? "writing" : "reading") +
                        " drive " + static_cast<char>('A' + r.al()) + "\r\n";
  print(pc, message);
  std::string prompt = prompt_for(ah);
  for (;;) {
    print(pc, prompt);
    Regs key;
    pc.int86(0x16, key);
    char answer = static_cast<char>(std::toupper(key.al()));
    uint8_t al = 0xFF;
    if (answer == 'A') al = 2;
    if (answer == 'R' && (ah & kRetryAllowed)) al = 1;
    if (answer == 'I' && (ah & kIgnoreAllowed)) al = 0;
    if (answer == 'F' && (ah & kFailAllowed)) al = 3;
    if (al != 0xFF) {
      teletype(pc, static_cast<uint8_t>(answer));
      print(pc, "\r\n");
      r.set_al(al);
      return;
    }
    print(pc, "\r\n");
  }
}

}  // namespace

Answer report_disk_error(Machine& pc, const DiskError& error) {
  Regs r;
  r.set_ah(ah_for(error));
  r.set_al(static_cast<uint8_t>(error.drive));
  r.di = error.code;
  r.bp = kDeviceHeader.segment;
  r.si = kDeviceHeader.offset;
  pc.int86(0x24, r);
  Answer answer = allowed_answer(r.al(), ah_for(error));
  if (answer != Answer::kAbort) return answer;
  if (pc.loader().depth() == 0) return Answer::kFail;
  ProgramEnd end;
  end.termination_type = 2;
  throw end;
}

void install_default_critical_handler(Machine& pc) {
  Memory& m = pc.memory();
  uint32_t header = kDeviceHeader.address();
  m.fill(header, 0, 18);
  m.write16(header, 0xFFFF);
  m.write16(header + 2, 0xFFFF);
  m.write8(header + 10, 1);
  FarPtr handler = pc.kernel_stub();
  pc.interrupts().attach(handler, [&pc](Regs& r) { default_handler(pc, r); });
  pc.interrupts().set_vector(0x24, handler);
}

}  // namespace kv::pc::dosfs
