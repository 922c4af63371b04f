// The PC: memory, interrupts, ports, BIOS, DOS, clock and the program loader, put together.
//
// One Machine is one running PC. Everything the programs of the package do to the world goes through
// it: `int86` for BIOS and DOS services and for the engine, `memory()` for far memory and the screen,
// `ports()` for the adapter and the speaker. The front end (terminal or key script) is attached by the
// host and is reached only through the BIOS keyboard and the screen refreshes.
//
// What survives a chain lives here too: `resident<T>()` keeps one object of each type for the life of
// the machine (the shared block of the interactive programs is one).
//
// Start-up order: memory and the BIOS data area, the ROM BIOS handlers (INT 10h, 11h, 12h, 16h, 1Ah),
// the DOS kernel (INT 20h, 21h, 24h default handler, INT 27h) with its drives. After the constructor the
// machine is at the DOS prompt: no program runs, the current PSP is the kernel's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_arena.h"
#include "platform/drive_spec.h"
#include "platform/front_end.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/memory_map.h"
#include "platform/ports.h"
#include "platform/programs.h"
#include "platform/regs.h"

namespace kv::pc {

class DosKernel;
class BiosKeyboard;

struct MachineConfig {
  uint32_t conventional_kb = 640;
  bool monochrome = false;
  uint8_t dos_major = 3, dos_minor = 30;
  std::optional<DateTime> start_time;  // none: the host's local time
  bool sound = true;                   // false: the speaker stays silent
  std::vector<DriveSpec> drives;
};

class Machine {
 public:
  Machine(const MachineConfig& config, ProgramRegistry& programs, FrontEnd& front_end);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void int86(uint8_t number, Regs& regs) { interrupts_.raise(number, regs); }

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  Interrupts& interrupts() { return interrupts_; }
  Ports& ports() { return ports_; }
  DosArena& arena() { return arena_; }
  Clock& clock() { return clock_; }
  DosKernel& dos() { return *dos_; }
  BiosKeyboard& keyboard() { return *keyboard_; }
  ProgramLoader& loader() { return loader_; }
  ProgramRegistry& programs() { return programs_; }
  FrontEnd& front_end() { return *front_end_; }
  void set_front_end(FrontEnd& front_end) { front_end_ = &front_end; }
  const MachineConfig& config() const { return config_; }

  bool monochrome() const { return config_.monochrome; }
  uint16_t video_segment() const { return monochrome() ? map::kMonoVideoSegment : map::kColourVideoSegment; }

  // A fresh address for a native handler of the BIOS or DOS kernel.
  FarPtr rom_stub();
  FarPtr kernel_stub();

  // Bytes of the kernel's transfer area in use by native DOS calls (dos_calls.h).
  size_t& transfer_used() { return transfer_used_; }

  template <class T>
  T& resident() {
    auto& slot = resident_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

 private:
  void install_rom_bios();

  MachineConfig config_;
  Memory memory_;
  Interrupts interrupts_;
  Ports ports_;
  DosArena arena_;
  Clock clock_;
  ProgramRegistry& programs_;
  ProgramLoader loader_;
  FrontEnd* front_end_;
  std::unique_ptr<BiosKeyboard> keyboard_;
  std::unique_ptr<DosKernel> dos_;
  uint16_t next_rom_stub_ = 0xE000;
  uint16_t next_kernel_stub_ = 0;
  size_t transfer_used_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> resident_;
};

}  // namespace kv::pc
