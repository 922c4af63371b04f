// Assembly of the PC; see machine.h for the start-up order.
#include "platform/machine.h"

#include <stdexcept>

#include "platform/bios_data.h"
#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"
#include "platform/dos/kernel.h"

namespace kv::pc {
namespace {

uint32_t checked_memory_kb(uint32_t kb) {
  if (kb < map::kMinConventionalKb || kb > map::kMaxConventionalKb) {
    throw std::invalid_argument("conventional memory must be between 128 and 640 KB");
  }
  return kb;
}

}  // namespace

Machine::Machine(const MachineConfig& config, ProgramRegistry& programs, FrontEnd& front_end)
    : config_(config),
      interrupts_(memory_),
      arena_(memory_, map::kFirstMcbSegment, static_cast<uint16_t>(checked_memory_kb(config.conventional_kb) * 64)),
      // A headless run with a given start keeps a virtual clock, so that it can be repeated; without
      // one the clock follows the host's, as in the terminal, so files get the host's dates.
      clock_(config.start_time, front_end.headless() && config.start_time.has_value()),
      programs_(programs),
      loader_(*this, programs),
      front_end_(&front_end) {
  bios::initialise(memory_, config_.monochrome, config_.conventional_kb);
  ports_.set_speaker([this](unsigned hz) {
    if (config_.sound) front_end_->tone(hz);
  });
  install_rom_bios();
  dos_ = std::make_unique<DosKernel>(*this, config_.drives);
}

Machine::~Machine() = default;

FarPtr Machine::rom_stub() {
  FarPtr stub{map::kRomBiosSegment, next_rom_stub_};
  next_rom_stub_ = static_cast<uint16_t>(next_rom_stub_ + 1);
  return stub;
}

FarPtr Machine::kernel_stub() {
  FarPtr stub{map::kDosStubSegment, next_kernel_stub_};
  next_kernel_stub_ = static_cast<uint16_t>(next_kernel_stub_ + 1);
  return stub;
}

void Machine::install_rom_bios() {
  install_bios_video(*this);
  keyboard_ = std::make_unique<BiosKeyboard>(*this);
  install_bios_keyboard(*this);

  FarPtr equipment = rom_stub();
  interrupts_.attach(equipment, [this](Regs& r) { r.ax = memory_.read16(bios::kEquipment); });
  interrupts_.set_vector(0x11, equipment);

  FarPtr memory_size = rom_stub();
  interrupts_.attach(memory_size, [this](Regs& r) { r.ax = memory_.read16(bios::kMemoryKb); });
  interrupts_.set_vector(0x12, memory_size);

  FarPtr time_of_day = rom_stub();
  interrupts_.attach(time_of_day, [this](Regs& r) {
    if (r.ah() != 0) return;
    uint32_t ticks = clock_.ticks_since_midnight();
    front_end_->idle(*this);
    r.cx = static_cast<uint16_t>(ticks >> 16);
    r.dx = static_cast<uint16_t>(ticks);
    r.set_al(0);
  });
  interrupts_.set_vector(0x1A, time_of_day);
}

}  // namespace kv::pc
