// Drive services: 0Eh select drive, 19h current drive, 1Ah/2Fh set/get DTA, 36h free space.
//
// 36h answers AX = FFFFh for a drive that is not mapped, and for a drive whose INT 24h was answered
// with fail or ignore; otherwise AX sectors per cluster, BX free clusters, CX bytes per sector,
// DX total clusters (disk_space.h).
#include "platform/dos/disk_space.h"
#include "platform/dos/fs_context.h"
#include "platform/dos/kernel.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {
namespace {

constexpr uint16_t kInvalidDrive = 0xFFFF;

void service_free_space(FsContext& fs, Regs& r) {
  int number = r.dl() == 0 ? fs.drives.current() : r.dl() - 1;
  Drive* drive = fs.drives.find(number);
  r.ax = kInvalidDrive;
  if (drive == nullptr || fs.check_drive(*drive, Access::kRead, DiskArea::kFat) != 0) return;
  std::optional<DiskSize> size = disk_size(*drive);
  if (!size) return;
  DosFreeSpace space = fit_free_space(*size);
  r.ax = space.sectors_per_cluster;
  r.bx = space.free_clusters;
  r.cx = space.bytes_per_sector;
  r.dx = space.total_clusters;
}

}  // namespace

void define_drive_services(DosKernel& kernel, FsContext& fs) {
  kernel.define(0x0E, [&fs](Regs& r) {
    fs.drives.select(r.dl());
    r.set_al(static_cast<uint8_t>(fs.drives.letter_count()));
  });
  kernel.define(0x19, [&fs](Regs& r) { r.set_al(static_cast<uint8_t>(fs.drives.current())); });
  kernel.define(0x1A, [&fs](Regs& r) { fs.set_dta(FarPtr{r.ds, r.dx}); });
  kernel.define(0x2F, [&fs](Regs& r) {
    FarPtr dta = fs.current_dta();
    r.es = dta.segment;
    r.bx = dta.offset;
  });
  kernel.define(0x36, [&fs](Regs& r) { service_free_space(fs, r); });
}

}  // namespace kv::pc::dosfs
