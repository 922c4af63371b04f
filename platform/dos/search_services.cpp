// Handle-style directory search: 4Eh find first, 4Fh find next, with the result in the DTA.
//
// DTA layout (43 bytes):
//   offset  size  meaning
//   00h     21    reserved: the search state, below
//   15h     1     attribute of the entry found
//   16h     2     time (file_time.h)
//   18h     2     date
//   1Ah     4     size
//   1Eh     13    name "NAME.EXT", NUL-terminated
// Search state (inside the reserved bytes):
//   00h     1     drive number (1 = A:)
//   01h     11    template (dos_names.h)
//   0Ch     1     search attribute
//   0Dh     2     index of the next entry to examine
//   0Fh     4     directory id (search.h)
//   13h     2     4B56h, the mark of a state that 4Eh wrote
// No match: error 18 (no more files); a missing directory: error 3.
#include "platform/dos/fs_context.h"
#include "platform/dos/kernel.h"
#include "platform/dos/search.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {
namespace {

constexpr uint16_t kStateMark = 0x4B56;

struct HandleSearch {
  uint8_t drive = 0;
  dos_names::Form pattern{};
  uint8_t attribute = 0;
  uint16_t index = 0;
  uint32_t directory = 0;
};

void save(Memory& m, uint32_t dta, const HandleSearch& s) {
  m.write8(dta, static_cast<uint8_t>(s.drive + 1));
  m.write_block(dta + 0x01, s.pattern.data(), s.pattern.size());
  m.write8(dta + 0x0C, s.attribute);
  m.write16(dta + 0x0D, s.index);
  m.write32(dta + 0x0F, s.directory);
  m.write16(dta + 0x13, kStateMark);
}

std::optional<HandleSearch> load(const Memory& m, uint32_t dta) {
  if (m.read16(dta + 0x13) != kStateMark) return std::nullopt;
  HandleSearch s;
  s.drive = static_cast<uint8_t>(m.read8(dta) - 1);
  m.read_block(dta + 0x01, s.pattern.data(), s.pattern.size());
  s.attribute = m.read8(dta + 0x0C);
  s.index = m.read16(dta + 0x0D);
  s.directory = m.read32(dta + 0x0F);
  return s;
}

void put_result(Memory& m, uint32_t dta, const FoundEntry& found) {
  m.write8(dta + 0x15, found.attribute);
  m.write16(dta + 0x16, found.stamp.time);
  m.write16(dta + 0x18, found.stamp.date);
  m.write32(dta + 0x1A, found.size);
  m.fill(dta + 0x1E, 0, 13);
  m.write_asciiz(dta + 0x1E, dos_names::display_name(found.form));
}

// Finds the next match of the search in the DTA and reports it.
void continue_search(FsContext& fs, Regs& r, HandleSearch search) {
  uint32_t dta = fs.current_dta().address();
  std::optional<FoundEntry> found =
      fs.searches.next_match(search.directory, search.pattern, search.attribute, search.index);
  save(fs.pc.memory(), dta, search);
  if (!found) return DosKernel::fail(r, dos_error::kNoMoreFiles);
  put_result(fs.pc.memory(), dta, *found);
  r.ax = 0;
  DosKernel::succeed(r);
}

void service_find_first(FsContext& fs, Regs& r) {
  Resolved found = fs.resolve(fs.read_name(r.ds, r.dx), LastPart::kTemplate, false);
  if (found.error != 0) return DosKernel::fail(r, found.error);
  HandleSearch search;
  search.drive = static_cast<uint8_t>(found.drive->number);
  search.pattern = found.path.last;
  search.attribute = static_cast<uint8_t>(r.cx);
  search.directory = fs.searches.id_of(found.where.dir, canonical_root(found.drive->folder()), found.path.dirs.empty());
  continue_search(fs, r, search);
}

void service_find_next(FsContext& fs, Regs& r) {
  std::optional<HandleSearch> search = load(fs.pc.memory(), fs.current_dta().address());
  if (!search) return DosKernel::fail(r, dos_error::kNoMoreFiles);
  continue_search(fs, r, *search);
}

}  // namespace

void define_search_services(DosKernel& kernel, FsContext& fs) {
  kernel.define(0x4E, [&fs](Regs& r) { service_find_first(fs, r); });
  kernel.define(0x4F, [&fs](Regs& r) { service_find_next(fs, r); });
}

}  // namespace kv::pc::dosfs
