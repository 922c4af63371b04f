// The interrupt vector table and the native handlers behind it.
//
// The table is the real one: 256 far pointers at 0000:0000 in `Memory`, read and written by DOS
// functions 35h/25h and by programs. A native handler is C++ code attached at a real address inside
// the memory of its owner (the ROM BIOS stubs, the DOS kernel stubs, a program's block); the byte there
// is an IRET opcode, and the bytes around it are the owner's to use (the engine puts its signature in
// front of its handler). `raise(n)` follows vector n to whatever handler sits at that address.
//
// Guarantees:
//   1. A vector that points where no handler is attached behaves as an IRET: registers unchanged.
//   2. A handler may raise further interrupts and may detach itself while it runs.
//   3. `detach_range` removes every handler inside a memory block; the loader calls it when a program's
//      block is released, so no vector can reach the code of a program that has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/memory.h"
#include "platform/regs.h"

namespace kv::pc {

using Handler = std::function<void(Regs&)>;

inline constexpr uint8_t kIretOpcode = 0xCF;

class Interrupts {
 public:
  explicit Interrupts(Memory& memory) : memory_(memory) {}

  FarPtr vector(uint8_t number) const { return memory_.read_far(uint32_t{number} * 4); }
  void set_vector(uint8_t number, FarPtr target) { memory_.write_far(uint32_t{number} * 4, target); }

  void attach(FarPtr where, Handler handler);
  void detach(FarPtr where);
  void detach_range(uint32_t first_linear, uint32_t end_linear);
  bool has_handler(FarPtr where) const;

  // Calls the handler at `where` as a far call into an interrupt routine would; false when none is
  // attached there (the call then acts as an IRET).
  bool call(FarPtr where, Regs& regs);
  void raise(uint8_t number, Regs& regs) { call(vector(number), regs); }

 private:
  Memory& memory_;
  std::map<uint32_t, std::shared_ptr<Handler>> handlers_;
};

}  // namespace kv::pc
