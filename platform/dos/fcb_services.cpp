// FCB services: 29h parse a file name into an FCB, 11h/12h find first/next through an FCB.
//
// An FCB at DS:DX is normal, or extended when its first byte is FFh:
//   extended header: 00h FFh, 01h 5 reserved bytes, 06h search attribute; the normal FCB follows at 07h
//   normal FCB:      00h drive (0 = default, 1 = A:), 01h name (8), 09h extension (3)
// The search template is the FCB's name as it stands ("?" matches any character); the directory is
// the drive's current one. A normal FCB searches with attribute 0.
//
// The result in the DTA is what DOS writes: for an extended FCB the 7-byte header (with the search
// attribute) first, then the unopened FCB of the entry found:
//   00h drive number (1 = A:)   01h name (8)   09h extension (3)   0Ch attribute
//   0Dh 10 reserved (zero)      17h time       19h date            1Bh first cluster (0)   1Dh size (4)
// Search state kept in the caller's FCB for 12h (bytes DOS reserves for itself):
//   0Ch index of the next entry (2)   0Eh directory id (4)   12h 4B56h, the mark of 11h (2)
// AL = 00h for a match, FFh for none (or a drive that is not valid, not ready, or a missing directory).
#include <array>

#include "platform/dos/fs_context.h"
#include "platform/dos/kernel.h"
#include "platform/dos/search.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {
namespace {

constexpr uint16_t kStateMark = 0x4B56;
constexpr uint8_t kNoMatch = 0xFF;

struct FcbView {
  uint32_t header = 0;  // where the caller's FCB starts
  uint32_t fcb = 0;     // the normal part
  bool extended = false;
  uint8_t attribute = 0;
};

FcbView view_of(const Memory& m, uint32_t address) {
  FcbView view{address, address, false, 0};
  if (m.read8(address) == 0xFF) {
    view.extended = true;
    view.attribute = m.read8(address + 6);
    view.fcb = address + 7;
  }
  return view;
}

dos_names::Form pattern_of(const Memory& m, const FcbView& view) {
  dos_names::Form pattern{};
  m.read_block(view.fcb + 1, pattern.data(), pattern.size());
  for (char& c : pattern) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return pattern;
}

void put_result(FsContext& fs, const FcbView& view, int drive, const FoundEntry& found) {
  Memory& m = fs.pc.memory();
  uint32_t out = fs.current_dta().address();
  if (view.extended) {
    m.fill(out, 0, 7);
    m.write8(out, 0xFF);
    m.write8(out + 6, view.attribute);
    out += 7;
  }
  m.fill(out, 0, 33);
  m.write8(out, static_cast<uint8_t>(drive + 1));
  m.write_block(out + 0x01, found.form.data(), found.form.size());
  m.write8(out + 0x0C, found.attribute);
  m.write16(out + 0x17, found.stamp.time);
  m.write16(out + 0x19, found.stamp.date);
  m.write32(out + 0x1D, found.size);
}

// Continues the search whose state is in the caller's FCB.
void continue_search(FsContext& fs, Regs& r, const FcbView& view, int drive, uint32_t directory, uint16_t index) {
  Memory& m = fs.pc.memory();
  std::optional<FoundEntry> found = fs.searches.next_match(directory, pattern_of(m, view), view.attribute, index);
  m.write16(view.fcb + 0x0C, index);
  m.write32(view.fcb + 0x0E, directory);
  m.write16(view.fcb + 0x12, kStateMark);
  if (!found) return r.set_al(kNoMatch);
  put_result(fs, view, drive, *found);
  r.set_al(0);
}

void service_find_first(FsContext& fs, Regs& r) {
  FcbView view = view_of(fs.pc.memory(), linear(r.ds, r.dx));
  uint8_t drive_byte = fs.pc.memory().read8(view.fcb);
  int number = drive_byte == 0 ? fs.drives.current() : drive_byte - 1;
  Drive* drive = fs.drives.find(number);
  if (drive == nullptr || fs.check_drive(*drive, Access::kRead) != 0) return r.set_al(kNoMatch);
  DosPath path;
  path.drive = number;
  path.dirs = drive->cwd;
  Located where = locate(*drive, path, false);
  if (where.error != 0) return r.set_al(kNoMatch);
  uint32_t directory = fs.searches.id_of(where.dir, canonical_root(drive->folder()), path.dirs.empty());
  continue_search(fs, r, view, number, directory, 0);
}

void service_find_next(FsContext& fs, Regs& r) {
  Memory& m = fs.pc.memory();
  FcbView view = view_of(m, linear(r.ds, r.dx));
  if (m.read16(view.fcb + 0x12) != kStateMark) return r.set_al(kNoMatch);
  uint8_t drive_byte = m.read8(view.fcb);
  int number = drive_byte == 0 ? fs.drives.current() : drive_byte - 1;
  continue_search(fs, r, view, number, m.read32(view.fcb + 0x0E), m.read16(view.fcb + 0x0C));
}

void service_parse_name(FsContext& fs, Regs& r) {
  Memory& m = fs.pc.memory();
  std::string text = m.read_text(linear(r.ds, r.si), 128);
  std::array<uint8_t, 16> fcb{};
  uint32_t out = linear(r.es, r.di);
  m.read_block(out, fcb.data(), fcb.size());
  dos_names::FcbParse parse =
      dos_names::parse_fcb_name(text, r.al(), fcb, [&fs](int drive) { return fs.drives.find(drive) != nullptr; });
  m.write_block(out, fcb.data(), fcb.size());
  r.si = static_cast<uint16_t>(r.si + parse.consumed);
  r.set_al(parse.result);
}

}  // namespace

void define_fcb_services(DosKernel& kernel, FsContext& fs) {
  kernel.define(0x11, [&fs](Regs& r) { service_find_first(fs, r); });
  kernel.define(0x12, [&fs](Regs& r) { service_find_next(fs, r); });
  kernel.define(0x29, [&fs](Regs& r) { service_parse_name(fs, r); });
}

}  // namespace kv::pc::dosfs
