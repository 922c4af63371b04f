// Directory, search, copy, free space and the general DOS call; see dos_routines.h.
#include "common/dos_routines.h"

#include <algorithm>

#include "common/critical_error_trap.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::common {
namespace {

// DOS returns this in AL both for an invalid drive in function 29h and for a search by 11h or 12h
// that finds nothing.
constexpr uint8_t kNoMatch = 0xFF;
constexpr uint8_t kSkipLeadingSeparators = 0x01;
constexpr uint16_t kInvalidDrive = 0xFFFF;
constexpr size_t kFreeTextWidth = 10;

// The caller's names are NUL-terminated texts: DOS sees them up to the first NUL.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Memory for one search call: the pattern text, the control block and the transfer area.
struct SearchArea {
  // One block of 256 bytes holds three areas: the pattern at 0 to 127, the control block from 128
  // and the transfer area from 192. The last two are given as fixed offsets in the segment, so the
  // buffer must begin at offset 0.
  explicit SearchArea(pc::Machine& pc) : buffer(pc, 256) {}
  pc::dos::TransferBuffer buffer;
  pc::FarPtr pattern() const { return buffer.far(); }
  pc::FarPtr fcb() const { return pc::FarPtr{buffer.far().segment, 128}; }
  pc::FarPtr dta() const { return pc::FarPtr{buffer.far().segment, 192}; }
};

// Function 2Fh returns the address of the current transfer area in ES:BX; find_file keeps it to
// restore it afterwards.
pc::FarPtr current_dta(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x2F);
  pc.int86(0x21, r);
  return pc::FarPtr{r.es, r.bx};
}

void set_dta(pc::Machine& pc, pc::FarPtr where) {
  pc::Regs r;
  r.set_ah(0x1A);
  r.ds = where.segment;
  r.dx = where.offset;
  pc.int86(0x21, r);
}

// DOS 29h: the pattern into a cleared control block; false for an invalid drive.
bool parse_pattern(pc::Machine& pc, const SearchArea& area, std::string_view pattern) {
  pc::Memory& m = pc.memory();
  m.fill(area.fcb().address(), 0, 64);
  // At most 127 characters and the closing NUL fill the 128 bytes before the control block, so a
  // long pattern cannot run into it.
  m.write_asciiz(area.pattern().address(), pattern.substr(0, 127));
  pc::Regs r;
  r.set_ah(0x29);
  r.set_al(kSkipLeadingSeparators);
  r.ds = area.pattern().segment;
  r.si = area.pattern().offset;
  r.es = area.fcb().segment;
  r.di = area.fcb().offset;
  pc.int86(0x21, r);
  // Any other value is a success: DOS returns 0 for a plain name and 1 for one with wildcards.
  return r.al() != kNoMatch;
}

// DOS 11h or 12h on the control block in `area`; true for a match.
bool search_call(pc::Machine& pc, const SearchArea& area, uint8_t function) {
  pc::Regs r;
  r.set_ah(function);
  r.ds = area.fcb().segment;
  r.dx = area.fcb().offset;
  pc.int86(0x21, r);
  return r.al() != kNoMatch;
}

bool next_match(pc::Machine& pc, FileSearch& search, std::string_view pattern, const SearchArea& area) {
  pc::Memory& m = pc.memory();
  m.fill(area.dta().address(), 0, 64);
  if (!search.under_way) {
    return parse_pattern(pc, area, pattern) && search_call(pc, area, 0x11);
  }
  // Each call gets new DOS memory, so the control block saved at the last match is copied back.
  // DOS keeps its place in the directory there, and without it function 12h could not go on.
  m.write_block(area.fcb().address(), search.fcb.data(), search.fcb.size());
  return search_call(pc, area, 0x12);
}

}  // namespace

int change_directory(pc::Machine& pc, std::string_view path) {
  return pc::dos::change_directory(pc, up_to_nul(path)).error;
}

int get_directory(pc::Machine& pc, uint8_t drive, std::string& directory) {
  std::string found;
  pc::dos::Result result = pc::dos::current_directory(pc, drive, found);
  // On failure the caller's text stays unchanged, so the returned code has to be checked first.
  if (result.ok()) directory = found;
  return result.error;
}

void find_file(pc::Machine& pc, FileSearch& search, std::string_view pattern, std::string& entry) {
  pattern = up_to_nul(pattern);
  if (pattern.empty()) return;
  // The entry must be long enough before DOS data is copied straight into its characters below.
  if (entry.size() < kFoundEntrySize) entry.resize(kFoundEntrySize, ' ');
  // The trap is set before the first DOS call and, being declared before the search area, is
  // released after it.
  CriticalErrorTrap trap(pc, CriticalAnswer::kIgnore);
  SearchArea area(pc);
  const pc::FarPtr saved_dta = current_dta(pc);
  set_dta(pc, area.dta());
  const bool found = next_match(pc, search, pattern, area);
  // The old transfer area comes back before this function's memory is released; otherwise later
  // DOS calls could write into memory that now belongs to something else.
  set_dta(pc, saved_dta);
  pc::Memory& m = pc.memory();
  // After the answer "ignore" DOS may carry on and report a match, so a result counts only when no
  // error was trapped.
  if (found && !trap.raised()) {
    m.read_block(area.fcb().address(), search.fcb.data(), search.fcb.size());
    m.read_block(area.dta().address(), entry.data(), kFoundEntrySize);
    search.under_way = true;
    return;
  }
  // Ending the search here makes the next call with this object parse its pattern and start from
  // the beginning.
  search.under_way = false;
  std::fill_n(entry.begin(), kFoundEntrySize, ' ');
  if (trap.raised()) entry[1] = kSearchDiskError;
}

int copy_file(pc::Machine& pc, std::string_view source, std::string_view target, uint16_t buffer_segment,
              int block_size) {
  if (block_size < 1) return kCopyBadBlockSize;
  // DOS takes the byte count in a 16-bit register, so larger sizes are held to 65535. The buffer
  // must have room for a whole block.
  const auto block = static_cast<uint16_t>(std::min(block_size, 0xFFFF));
  const pc::FarPtr buffer{buffer_segment, 0};
  CriticalErrorTrap trap(pc, CriticalAnswer::kIgnore);
  // A trapped error replaces whatever status the calls gave, even success, because an ignored disk
  // error can look like a completed call.
  auto status_of = [&trap](int dos_error) { return trap.raised() ? kCopyDiskError : dos_error; };

  // The source is opened first, so a missing source leaves an existing target untouched; creating
  // the target would empty it.
  pc::dos::Result in = pc::dos::open(pc, up_to_nul(source), pc::dos::kReadOnly);
  if (!in.ok()) return status_of(in.error);
  pc::dos::Result out = pc::dos::create(pc, up_to_nul(target));
  if (!out.ok()) {
    pc::dos::close(pc, in.value);
    return status_of(out.error);
  }
  int status = kCopyDone;
  for (;;) {
    pc::dos::Result got = pc::dos::read(pc, in.value, buffer, block);
    if (!got.ok()) {
      status = got.error;
      break;
    }
    // A read of 0 bytes is the end of the file. With blocks of 32768, a file of 70000 bytes is
    // read as 32768, 32768, 4464 and then 0.
    if (got.value == 0) break;
    pc::dos::Result put = pc::dos::write(pc, out.value, buffer, got.value);
    if (!put.ok()) {
      status = put.error;
      break;
    }
    // DOS reports a full disk as a short count without an error code, so the counts must be
    // compared.
    if (put.value < got.value) {
      status = kCopyDiskFull;
      break;
    }
  }
  uint16_t date = 0, time = 0;
  // The time is set only for a complete copy, after the last write and while the handle is still
  // open, so that later writing cannot replace it.
  if (status == kCopyDone && pc::dos::get_file_time(pc, in.value, date, time).ok()) {
    pc::dos::set_file_time(pc, out.value, date, time);
  }
  pc::dos::close(pc, in.value);
  pc::dos::Result closed = pc::dos::close(pc, out.value);
  // Closing can fail too, but its error is reported only when nothing went wrong earlier.
  if (status == kCopyDone && !closed.ok()) status = closed.error;
  return status_of(status);
}

std::string disk_free_text(pc::Machine& pc, uint8_t drive) {
  CriticalErrorTrap trap(pc, CriticalAnswer::kIgnore);
  pc::dos::FreeSpace space = pc::dos::free_space(pc, drive);
  if (space.sectors_per_cluster == kInvalidDrive || trap.raised()) return "";
  // Widening the first factor makes the whole product 64-bit. For example 4 x 512 x 1000 =
  // 2048000, whose 7 digits get 3 blanks in front.
  const uint64_t bytes = uint64_t{space.sectors_per_cluster} * space.bytes_per_sector * space.free_clusters;
  std::string digits = std::to_string(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
  if (digits.size() < kFreeTextWidth) digits.insert(0, kFreeTextWidth - digits.size(), ' ');
  return digits;
}

void dos_call(pc::Machine& pc, ByteRegisters& regs) {
  pc::Regs r;
  r.set_ah(regs.ah);
  r.set_al(regs.al);
  r.set_bh(regs.bh);
  r.set_bl(regs.bl);
  r.set_ch(regs.ch);
  r.set_cl(regs.cl);
  r.set_dh(regs.dh);
  r.set_dl(regs.dl);
  pc.int86(0x21, r);
  // The results overwrite the inputs, so a caller repeating a call must load the function number
  // and arguments again.
  regs = ByteRegisters{r.ah(), r.al(), r.bh(), r.bl(), r.ch(), r.cl(), r.dh(), r.dl()};
}

DosClock read_dos_clock(pc::Machine& pc) {
  pc::Regs date;
  date.set_ah(0x2A);
  pc.int86(0x21, date);
  pc::Regs time;
  time.set_ah(0x2C);
  pc.int86(0x21, time);
  // The date call gives year, month and day in CX, DH and DL; the time call gives hour, minute and
  // second in CH, CL and DH. The hundredths in DL are dropped.
  return DosClock{date.cx, date.dh(), date.dl(), time.ch(), time.cl(), time.dh()};
}

}  // namespace kv::common
