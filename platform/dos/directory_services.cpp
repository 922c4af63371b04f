// Name services: 39h mkdir, 3Ah rmdir, 3Bh chdir, 41h delete, 43h attributes, 47h current directory,
// 56h rename.
//
// Errors as DOS gives them: a missing directory on the way is 3, a missing file 2; making something
// that exists, removing a directory that is not empty (on the host: invisible host files count),
// deleting a directory or a read-only file, and renaming onto an existing name are 5; removing a
// drive's current directory is 16; renaming across drives is 17. Only the read-only attribute can be
// set; hidden, system and archive bits are accepted and not kept.
#include <sys/stat.h>

#include <system_error>

#include "platform/dos/fs_context.h"
#include "platform/dos/kernel.h"
#include "platform/dos/search.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {
namespace fs = std::filesystem;
namespace {

// The path of a new entry: errors of the last part are "path not found", as for every create.
uint8_t as_create_error(uint8_t error) { return error == dos_error::kFileNotFound ? dos_error::kPathNotFound : error; }

void service_mkdir(FsContext& fsc, Regs& r) {
  Resolved found = fsc.resolve(fsc.read_name(r.ds, r.dx), LastPart::kName, true);
  if (found.error != 0) return DosKernel::fail(r, as_create_error(found.error));
  if (found.where.entry) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = fsc.check_drive(*found.drive, Access::kWrite)) return DosKernel::fail(r, error);
  std::error_code ec;
  if (!fs::create_directory(found.where.dir / dos_names::display_name(found.path.last), ec)) {
    return DosKernel::fail(r, dos_error::kAccessDenied);
  }
  fsc.changed();
  DosKernel::succeed(r);
}

void service_rmdir(FsContext& fsc, Regs& r) {
  std::string name = fsc.read_name(r.ds, r.dx);
  if (name.empty()) return DosKernel::fail(r, dos_error::kPathNotFound);
  Resolved found = fsc.resolve(name, LastPart::kDirectory, false);
  if (found.error != 0) return DosKernel::fail(r, found.error);
  if (found.path.dirs.empty()) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (found.path.dirs == found.drive->cwd) return DosKernel::fail(r, dos_error::kCurrentDirectory);
  std::error_code ec;
  if (!fs::is_empty(found.where.dir, ec) || ec) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = fsc.check_drive(*found.drive, Access::kWrite)) return DosKernel::fail(r, error);
  if (!fs::remove(found.where.dir, ec)) return DosKernel::fail(r, dos_error::kAccessDenied);
  fsc.changed();
  DosKernel::succeed(r);
}

void service_chdir(FsContext& fsc, Regs& r) {
  std::string name = fsc.read_name(r.ds, r.dx);
  if (name.empty()) return DosKernel::fail(r, dos_error::kPathNotFound);
  Resolved found = fsc.resolve(name, LastPart::kDirectory, false);
  if (found.error != 0) return DosKernel::fail(r, found.error);
  found.drive->cwd = found.path.dirs;
  DosKernel::succeed(r);
}

// The existing file a name call acts on; fails the call when there is none.
std::optional<Resolved> existing_file(FsContext& fsc, Regs& r, std::string_view name) {
  Resolved found = fsc.resolve(name, LastPart::kName, true);
  if (found.error == 0 && !found.where.entry) found.error = dos_error::kFileNotFound;
  if (found.error != 0) {
    DosKernel::fail(r, found.error);
    return std::nullopt;
  }
  return found;
}

void service_delete(FsContext& fsc, Regs& r) {
  std::optional<Resolved> found = existing_file(fsc, r, fsc.read_name(r.ds, r.dx));
  if (!found) return;
  fs::path host = found->where.dir / found->where.entry->host_name;
  if (found->where.entry->directory || !host_writable(host)) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = fsc.check_drive(*found->drive, Access::kWrite)) return DosKernel::fail(r, error);
  std::error_code ec;
  if (!fs::remove(host, ec)) return DosKernel::fail(r, dos_error::kAccessDenied);
  fsc.changed();
  DosKernel::succeed(r);
}

void service_attributes(FsContext& fsc, Regs& r) {
  if (r.al() > 1) return DosKernel::fail(r, dos_error::kInvalidFunction);
  std::optional<Resolved> found = existing_file(fsc, r, fsc.read_name(r.ds, r.dx));
  if (!found) return;
  fs::path host = found->where.dir / found->where.entry->host_name;
  std::optional<FoundEntry> entry = describe(host, found->where.entry->form);
  if (!entry) return DosKernel::fail(r, dos_error::kFileNotFound);
  if (r.al() == 0) {
    r.cx = entry->attribute;
    r.ax = entry->attribute;
    return DosKernel::succeed(r);
  }
  if (r.cx & (kAttrVolume | kAttrDirectory)) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = fsc.check_drive(*found->drive, Access::kWrite)) return DosKernel::fail(r, error);
  if (!found->where.entry->directory) {
    fs::perms write = fs::perms::owner_write;
    std::error_code ec;
    fs::permissions(host, write, (r.cx & kAttrReadOnly) ? fs::perm_options::remove : fs::perm_options::add, ec);
  }
  DosKernel::succeed(r);
}

void service_current_directory(FsContext& fsc, Regs& r) {
  int number = r.dl() == 0 ? fsc.drives.current() : r.dl() - 1;
  Drive* drive = fsc.drives.find(number);
  if (drive == nullptr) return DosKernel::fail(r, dos_error::kInvalidDrive);
  std::string text = path_text(number, drive->cwd).substr(3);
  fsc.pc.memory().write_asciiz(linear(r.ds, r.si), text);
  r.ax = 0x0100;
  DosKernel::succeed(r);
}

void service_rename(FsContext& fsc, Regs& r) {
  std::string from_name = fsc.read_name(r.ds, r.dx);
  std::string to_name = fsc.read_name(r.es, r.di);
  DosPath to_path = parse_path(to_name, fsc.drives, LastPart::kName);
  DosPath from_path = parse_path(from_name, fsc.drives, LastPart::kName);
  if (from_path.error == 0 && to_path.error == 0 && from_path.drive != to_path.drive) {
    return DosKernel::fail(r, dos_error::kNotSameDevice);
  }
  std::optional<Resolved> from = existing_file(fsc, r, from_name);
  if (!from) return;
  Resolved to = fsc.resolve(to_name, LastPart::kName, true);
  if (to.error != 0) return DosKernel::fail(r, as_create_error(to.error));
  if (to.where.entry) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = fsc.check_drive(*from->drive, Access::kWrite)) return DosKernel::fail(r, error);
  fs::path target = to.where.dir / dos_names::display_name(to.path.last);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return DosKernel::fail(r, dos_error::kAccessDenied);  // invisible
  fs::rename(from->where.dir / from->where.entry->host_name, target, ec);
  if (ec) return DosKernel::fail(r, dos_error::kAccessDenied);
  fsc.changed();
  DosKernel::succeed(r);
}

}  // namespace

void define_directory_services(DosKernel& kernel, FsContext& fsc) {
  kernel.define(0x39, [&fsc](Regs& r) { service_mkdir(fsc, r); });
  kernel.define(0x3A, [&fsc](Regs& r) { service_rmdir(fsc, r); });
  kernel.define(0x3B, [&fsc](Regs& r) { service_chdir(fsc, r); });
  kernel.define(0x41, [&fsc](Regs& r) { service_delete(fsc, r); });
  kernel.define(0x43, [&fsc](Regs& r) { service_attributes(fsc, r); });
  kernel.define(0x47, [&fsc](Regs& r) { service_current_directory(fsc, r); });
  kernel.define(0x56, [&fsc](Regs& r) { service_rename(fsc, r); });
}

}  // namespace kv::pc::dosfs
