// INT 21h dispatch and the process, memory, vector, clock, version and console services.
#include "platform/dos/kernel.h"

#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"
#include "platform/dos/file_system.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// Answers a program's DOS calls by looking up the function number in AH in a table of services,
// which the kernel and its file system fill during construction. Services take their arguments
// from the caller's registers and leave results there. Calls that end a program do not return:
// they throw `ProgramEnd` with the exit code, whether to stay resident, and how many paragraphs to
// keep. The console input calls share one piece of state, the scan code still owed after an
// extended key.
constexpr uint8_t kTerminate = 0x00;
constexpr uint8_t kSetVector = 0x25;
constexpr uint8_t kGetVector = 0x35;

}  // namespace

DosKernel::DosKernel(Machine& pc, const std::vector<DriveSpec>& drives) : pc_(pc) {
  // The kernel owns a small block of its own, so that the arena's first block has an owner to show
  // and the loader has a parent PSP for the first program.
  ArenaResult own = pc_.arena().allocate(0x10, 8);
  kernel_psp_ = own.segment;
  // A block's owner is a PSP segment, and this block owns itself. Its segment is known only after
  // the allocation, so it starts with owner 8.
  pc_.arena().set_owner(kernel_psp_, kernel_psp_);
  pc_.loader().set_current_psp(kernel_psp_);

  define_process_services();
  define_memory_services();
  define_clock_services();
  define_console_services();
  // The file system adds its services to this kernel while the constructor is still running, so
  // the table must already exist.
  files_ = std::make_unique<FileSystem>(pc_, *this, drives);

  FarPtr int21 = pc_.kernel_stub();
  pc_.interrupts().attach(int21, [this](Regs& r) { dispatch(r); });
  pc_.interrupts().set_vector(0x21, int21);

  FarPtr int20 = pc_.kernel_stub();
  pc_.interrupts().attach(int20, [](Regs&) { throw ProgramEnd{0, false, 0}; });
  pc_.interrupts().set_vector(0x20, int20);

  FarPtr int27 = pc_.kernel_stub();
  pc_.interrupts().attach(int27, [](Regs& r) {
    // DX counts bytes and is rounded up to paragraphs: 0x0101 gives (257 + 15) / 16 = 17. The
    // 32-bit sum keeps a DX near 0xFFFF from wrapping to a tiny size.
    throw ProgramEnd{0, true, static_cast<uint16_t>((uint32_t{r.dx} + 15) / 16)};
  });
  pc_.interrupts().set_vector(0x27, int27);
}

DosKernel::~DosKernel() = default;

// A second definition of a function silently replaces the first.
void DosKernel::define(uint8_t function, Service service) { services_[function] = std::move(service); }

void DosKernel::dispatch(Regs& r) {
  Service& service = services_[r.ah()];
  if (!service) {
    r.set_al(0);
    return;
  }
  service(r);
}

void DosKernel::define_process_services() {
  define(kTerminate, [](Regs&) { throw ProgramEnd{0, false, 0}; });
  define(0x4C, [](Regs& r) { throw ProgramEnd{r.al(), false, 0}; });
  define(0x31, [](Regs& r) { throw ProgramEnd{r.al(), true, r.dx}; });
  define(0x4D, [this](Regs& r) {
    // Return code 5 with termination type 3 gives AX = 0x0305.
    r.ax = static_cast<uint16_t>(pc_.loader().return_code() | (pc_.loader().termination_type() << 8));
    succeed(r);
  });
  define(0x4B, [this](Regs& r) {
    if (r.al() != 0) return fail(r, dos_error::kInvalidFunction);
    Memory& m = pc_.memory();
    std::string path = m.read_asciiz(linear(r.ds, r.dx), 128);
    // Parameter block: environment segment, then a far pointer to the command tail (length byte first).
    FarPtr tail_ptr = m.read_far(linear(r.es, r.bx) + 2);
    std::string tail;
    // The tail is counted, not terminated, so its text starts one byte after the pointer. A null
    // pointer means an empty tail.
    if (!tail_ptr.is_null()) tail = m.read_text(tail_ptr.address() + 1, m.read8(tail_ptr.address()));
    uint8_t error = pc_.loader().exec(path, tail);
    if (error != 0) return fail(r, error);
    succeed(r);
  });
  // Later allocations and DTA lookups follow the new PSP, because they ask the loader for it each
  // time.
  define(0x50, [this](Regs& r) { pc_.loader().set_current_psp(r.bx); });
  define(0x51, [this](Regs& r) { r.bx = pc_.loader().current_psp(); });
  define(0x62, [this](Regs& r) { r.bx = pc_.loader().current_psp(); });
  define(0x30, [this](Regs& r) {
    r.set_al(pc_.config().dos_major);
    r.set_ah(pc_.config().dos_minor);
    r.bx = 0;
    r.cx = 0;
  });
  define(0x33, [](Regs& r) {
    if (r.al() == 0) r.set_dl(0);
  });
  define(kSetVector, [this](Regs& r) { pc_.interrupts().set_vector(r.al(), FarPtr{r.ds, r.dx}); });
  define(kGetVector, [this](Regs& r) {
    FarPtr v = pc_.interrupts().vector(r.al());
    r.es = v.segment;
    r.bx = v.offset;
  });
}

void DosKernel::define_memory_services() {
  define(0x48, [this](Regs& r) {
    ArenaResult result = pc_.arena().allocate(r.bx, pc_.loader().current_psp());
    if (result.error != 0) {
      // BX tells the program what size it could have instead; programs commonly ask for 0xFFFF
      // paragraphs just to learn this.
      if (result.error == dos_error::kInsufficientMemory) r.bx = result.paragraphs;
      return fail(r, result.error);
    }
    r.ax = result.segment;
    succeed(r);
  });
  define(0x49, [this](Regs& r) {
    ArenaResult result = pc_.arena().release(r.es);
    if (result.error != 0) return fail(r, result.error);
    succeed(r);
  });
  define(0x4A, [this](Regs& r) {
    ArenaResult result = pc_.arena().resize(r.es, r.bx);
    if (result.error != 0) {
      if (result.error == dos_error::kInsufficientMemory) r.bx = result.paragraphs;
      return fail(r, result.error);
    }
    succeed(r);
  });
}

void DosKernel::define_clock_services() {
  define(0x2A, [this](Regs& r) {
    DateTime t = pc_.clock().now();
    r.cx = static_cast<uint16_t>(t.year);
    r.set_dh(static_cast<uint8_t>(t.month));
    r.set_dl(static_cast<uint8_t>(t.day));
    r.set_al(static_cast<uint8_t>(t.weekday));
  });
  define(0x2B, [this](Regs& r) { r.set_al(pc_.clock().set_date(r.cx, r.dh(), r.dl()) ? 0x00 : 0xFF); });
  define(0x2C, [this](Regs& r) {
    DateTime t = pc_.clock().now();
    // Programs often wait by polling the time, so the front end gets its turn here. The time
    // returned was read before that.
    pc_.front_end().idle(pc_);
    r.set_ch(static_cast<uint8_t>(t.hour));
    r.set_cl(static_cast<uint8_t>(t.minute));
    r.set_dh(static_cast<uint8_t>(t.second));
    r.set_dl(static_cast<uint8_t>(t.hundredths));
  });
  define(0x2D, [this](Regs& r) { r.set_al(pc_.clock().set_time(r.ch(), r.cl(), r.dh(), r.dl()) ? 0x00 : 0xFF); });
}

uint8_t DosKernel::read_console_key() {
  // A key without a character takes two reads: F1 gives 0 first and its scan code 0x3B on the next
  // call. The owed half must come before any new key.
  if (pending_scan_ >= 0) {
    auto scan = static_cast<uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  BiosKey key = pc_.keyboard().wait_and_pop();
  if (key.character == 0) {
    pending_scan_ = key.scan;
    return 0;
  }
  return key.character;
}

void DosKernel::define_console_services() {
  auto input_no_echo = [this](Regs& r) { r.set_al(read_console_key()); };
  define(0x07, input_no_echo);
  define(0x08, input_no_echo);
  define(0x01, [this](Regs& r) {
    uint8_t c = read_console_key();
    if (c != 0) teletype(pc_, c);
    r.set_al(c);
  });
  define(0x02, [this](Regs& r) { teletype(pc_, r.dl()); });
  define(0x06, [this](Regs& r) {
    if (r.dl() != 0xFF) return teletype(pc_, r.dl());
    // An owed scan code counts as input; otherwise the second half of F1 would be reported as no
    // key until another was pressed.
    if (pending_scan_ < 0 && !pc_.keyboard().check()) {
      r.zero = true;
      r.set_al(0);
      return;
    }
    r.zero = false;
    r.set_al(read_console_key());
  });
  define(0x09, [this](Regs& r) {
    uint32_t at = linear(r.ds, r.dx);
    // The text ends at '$', not at a zero byte; the limit stops the loop when there is none.
    for (int i = 0; i < 0xFFFF; ++i) {
      uint8_t c = pc_.memory().read8(at + static_cast<uint32_t>(i));
      if (c == '$') break;
      teletype(pc_, c);
    }
  });
  define(0x0B, [this](Regs& r) { r.set_al(pending_scan_ >= 0 || pc_.keyboard().check() ? 0xFF : 0x00); });
  define(0x0C, [this](Regs& r) {
    // Both places must be emptied, or a scan code owed from before the flush would be read as the
    // first new key.
    pc_.keyboard().clear();
    pending_scan_ = -1;
    uint8_t then = r.al();
    // Other values in AL only flush. For these, AH is replaced so that `dispatch` finds the input
    // service, which then sets the result.
    if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08) {
      r.set_ah(then);
      dispatch(r);
    }
  });
}

}  // namespace kv::pc
