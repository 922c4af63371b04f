// A private INT 24h handler for the length of one routine's DOS calls.
//
// The library routines that touch a disk (file search, copy, free space, the BASIC file statements)
// must never let DOS ask the user "Abort, Retry, Ignore, Fail?": while a trap object lives, INT 24h
// points at a native handler that gives DOS the trap's answer and notes the error; the destructor puts
// the previous vector back. Traps nest: an inner trap's error is also seen by the outer one.
//
// One handler per machine and answer, attached once at a kernel stub and kept for the life of the
// machine.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

struct CriticalHandler;  // the native handler's state, one per machine and answer

enum class CriticalAnswer : uint8_t { kIgnore = 0, kFail = 3 };

class CriticalErrorTrap {
 public:
  CriticalErrorTrap(pc::Machine& pc, CriticalAnswer answer);
  ~CriticalErrorTrap();
  CriticalErrorTrap(const CriticalErrorTrap&) = delete;
  CriticalErrorTrap& operator=(const CriticalErrorTrap&) = delete;

  // True when DOS reported a critical error since the trap was armed.
  bool raised() const;
  // The DOS critical-error code of the last one (low byte of DI: 0 write protect, 2 not ready ...).
  uint8_t code() const;

 private:
  pc::Machine& pc_;
  CriticalHandler& handler_;
  pc::FarPtr previous_;
  bool outer_raised_ = false;
  uint8_t outer_code_ = 0;
};

}  // namespace kv::common
