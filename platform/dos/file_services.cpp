// Handle services: 3Ch create, 3Dh open, 3Eh close, 3Fh read, 40h write, 42h seek, 57h date/time.
//
// Edges, as DOS has them:
//   - a read that reaches the end of the file returns the shorter count, without an error;
//   - a write of 0 bytes cuts or extends the file to the current position;
//   - a write the disk cannot hold whole writes what fits and returns that count, without an error
//     (a disk is full when its capacity is used, or the host says so; no file grows beyond
//     7FFFFFFFh bytes, the most a FAT16 disk holds);
//   - a seek is never an error for a valid handle and mode: the 32-bit position wraps, so a seek to
//     before the start (e.g. -1 from the start) gives a position above 2 GiB (FFFFFFFFh); a read
//     there returns 0 bytes and a write there writes nothing;
//   - handles of the devices NUL, CON, AUX, PRN, COM1-COM4, LPT1-LPT3 and CLOCK$ (with any
//     extension): CON writes to the screen (teletype) and reads a line from the keyboard, the others
//     swallow writes and read nothing; seeks on them give 0;
//   - a create whose name is taken on the host by an entry DOS does not see (a link that leads out
//     of the drive) fails with error 80, file exists, and writes nothing through it;
//   - a host file of 4 GiB or more cannot be opened (error 13, invalid data): DOS's 32-bit file
//     position could not reach its end, and a reader would go round and round in it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"
#include "platform/dos/disk_space.h"
#include "platform/dos/file_time.h"
#include "platform/dos/fs_context.h"
#include "platform/dos/kernel.h"
#include "platform/dos/search.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"

namespace kv::pc::dosfs {
namespace {

constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;
constexpr uint64_t kMaxAddressable = 0xFFFFFFFF;  // the largest host file DOS opens
constexpr size_t kConsoleLine = 127;

// The DOS device names, found whatever extension follows them. CON reads and writes the console;
// the serial and parallel ports and the clock have nothing attached: they swallow what is written
// and give nothing to read.
std::optional<OpenFile::Kind> device_named(const dos_names::Form& form) {
  using Kind = OpenFile::Kind;
  // In the order of dos_names::kDeviceNames.
  static constexpr std::array<Kind, dos_names::kDeviceNames.size()> kKinds = {
      Kind::kNul, Kind::kCon, Kind::kAux, Kind::kPrn, Kind::kAux, Kind::kAux,
      Kind::kAux, Kind::kAux, Kind::kPrn, Kind::kPrn, Kind::kPrn, Kind::kNul};
  const std::optional<size_t> device = dos_names::device_number(form);
  if (!device) return std::nullopt;
  return kKinds[*device];
}

uint8_t host_open_error(int error) { return error == ENOENT ? dos_error::kFileNotFound : dos_error::kAccessDenied; }

uint64_t file_size(const OpenFile& file) {
  struct stat info {};
  return ::fstat(file.fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

struct Opening {
  bool create = false;
  uint8_t access = 2;
  uint16_t attribute = 0;
};

uint8_t create_host_file(FsContext& fs, const Resolved& found, const std::filesystem::path& host, const Opening& how,
                         OpenFile& file) {
  if (found.where.entry && !host_writable(host)) return dos_error::kAccessDenied;
  if (uint8_t error = fs.check_drive(*found.drive, Access::kWrite)) return error;
  // A new name must be new on the host too: an invisible entry of that name (a link that leads
  // outside the drive) is never followed.
  int fresh = found.where.entry ? 0 : O_EXCL;
  file.fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | fresh, 0666);
  if (file.fd < 0) return fresh != 0 && errno == EEXIST ? dos_error::kFileExists : dos_error::kAccessDenied;
  if (how.attribute & kAttrReadOnly) ::fchmod(file.fd, 0444);  // the new handle may still write
  file.access = 2;
  file.written = true;
  fs.changed();
  return 0;
}

// A write-protected diskette opens for writing too; its writes meet INT 24h.
uint8_t open_host_file(const Resolved& found, const std::filesystem::path& host, const Opening& how, OpenFile& file) {
  if (!found.where.entry) return dos_error::kFileNotFound;
  if (how.access != 0 && !host_writable(host)) return dos_error::kAccessDenied;
  int flags = how.access == 0 || found.drive->read_only ? O_RDONLY : (how.access == 1 ? O_WRONLY : O_RDWR);
  file.fd = ::open(host.c_str(), flags | O_CLOEXEC);
  if (file.fd < 0) return host_open_error(errno);
  // DOS's file position has 32 bits: a longer host file could never be read to its end.
  if (file_size(file) > kMaxAddressable) {
    ::close(file.fd);
    file.fd = -1;
    return dos_error::kInvalidData;
  }
  file.access = how.access;
  return 0;
}

uint8_t open_on_disk(FsContext& fs, std::string_view name, const Opening& how, std::shared_ptr<OpenFile>& file) {
  Resolved found = fs.resolve(name, LastPart::kName, true);
  if (found.error != 0) {
    return how.create && found.error == dos_error::kFileNotFound ? dos_error::kPathNotFound : found.error;
  }
  const std::optional<HostEntry>& entry = found.where.entry;
  if (entry && entry->directory) return dos_error::kAccessDenied;
  std::filesystem::path host = found.where.dir / (entry ? entry->host_name : dos_names::display_name(found.path.last));
  file = std::make_shared<OpenFile>();
  file->drive = found.drive->number;
  return how.create ? create_host_file(fs, found, host, how, *file) : open_host_file(found, host, how, *file);
}

// Opens or creates `name`; on success the new handle is in `handle`.
uint8_t open_path(FsContext& fs, std::string_view name, const Opening& how, uint16_t& handle) {
  if (!how.create && how.access > 2) return dos_error::kInvalidAccess;
  if (!fs.handles.has_free(fs.psp())) return dos_error::kTooManyOpenFiles;
  DosPath parsed = parse_path(name, fs.drives, LastPart::kName);
  std::optional<OpenFile::Kind> device = parsed.error == 0 ? device_named(parsed.last) : std::nullopt;
  std::shared_ptr<OpenFile> file;
  if (device) {
    file = make_device(*device);
  } else if (uint8_t error = open_on_disk(fs, name, how, file)) {
    return error;
  }
  handle = static_cast<uint16_t>(fs.handles.add(fs.psp(), std::move(file)));
  return 0;
}

// DOS's line input on CON: echo, backspace, Enter ends the line (which then ends in CR LF).
std::string read_console_line(FsContext& fs) {
  std::string line;
  for (;;) {
    BiosKey key = fs.pc.keyboard().wait_and_pop();
    uint8_t c = key.character;
    if (c == '\r') {
      teletype(fs.pc, '\r');
      teletype(fs.pc, '\n');
      return line + "\r\n";
    }
    if (c == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      for (uint8_t echo : {uint8_t{'\b'}, uint8_t{' '}, uint8_t{'\b'}}) teletype(fs.pc, echo);
    } else if (c != 0 && line.size() < kConsoleLine) {
      line.push_back(static_cast<char>(c));
      teletype(fs.pc, c);
    }
  }
}

uint16_t read_device(FsContext& fs, const OpenFile& file, uint32_t address, uint16_t count) {
  if (file.kind != OpenFile::Kind::kCon || count == 0) return 0;
  if (fs.console_input.empty()) fs.console_input = read_console_line(fs);
  size_t n = std::min<size_t>(count, fs.console_input.size());
  fs.pc.memory().write_block(address, fs.console_input.data(), n);
  fs.console_input.erase(0, n);
  return static_cast<uint16_t>(n);
}

uint16_t read_file(FsContext& fs, OpenFile& file, uint32_t address, uint16_t count) {
  std::vector<uint8_t> data(count);
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(file.fd, data.data() + done, count - done,
                          static_cast<off_t>(file.position) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  fs.pc.memory().write_block(address, data.data(), done);
  file.position += static_cast<uint32_t>(done);
  return static_cast<uint16_t>(done);
}

// Bytes the disk can still take for this file (none: as many as the host takes).
std::optional<uint64_t> capacity_for(FsContext& fs, const OpenFile& file) {
  Drive* drive = fs.drives.find(file.drive);
  return drive != nullptr ? capacity_left(*drive) : std::nullopt;
}

// How many of `count` bytes at the file's position the disk can take (a gap before them counts too).
uint64_t room_for(FsContext& fs, const OpenFile& file, uint64_t count) {
  uint64_t position = file.position;
  if (position >= kMaxFileSize) return 0;
  count = std::min(count, kMaxFileSize - position);
  std::optional<uint64_t> left = capacity_for(fs, file);
  if (!left) return count;
  uint64_t size = file_size(file);
  if (position + count <= size || position + count - size <= *left) return count;
  uint64_t end_allowed = size + *left;
  return end_allowed > position ? end_allowed - position : 0;
}

// A write of 0 bytes: the file ends at the position (a longer file is cut, a shorter one extended
// if the disk has room for the gap).
void set_end_at_position(FsContext& fs, const OpenFile& file) {
  uint64_t size = file_size(file);
  uint64_t position = file.position;
  if (position > size) {
    std::optional<uint64_t> left = capacity_for(fs, file);
    if (position > kMaxFileSize || (left && position - size > *left)) return;
  }
  if (position != size) ::ftruncate(file.fd, static_cast<off_t>(position));
}

uint16_t write_file(FsContext& fs, OpenFile& file, const std::vector<uint8_t>& data) {
  file.written = true;
  if (data.empty()) {
    set_end_at_position(fs, file);
    return 0;
  }
  uint64_t n = room_for(fs, file, data.size());
  size_t done = 0;
  while (done < n) {
    ssize_t put =
        ::pwrite(file.fd, data.data() + done, n - done, static_cast<off_t>(file.position) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  file.position += static_cast<uint32_t>(done);
  return static_cast<uint16_t>(done);
}

std::shared_ptr<OpenFile> handle_file(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = fs.handles.get(fs.psp(), r.bx);
  if (!file) DosKernel::fail(r, dos_error::kInvalidHandle);
  return file;
}

// Reads and writes on a file of a diskette drive whose diskette has gone meet INT 24h too. A drive
// with a single folder keeps an open file reachable through its descriptor, so only its write
// protection needs checking there; that spares a look at the folder on every read and write.
uint8_t check_file_drive(FsContext& fs, const OpenFile& file, Access access) {
  Drive* drive = fs.drives.find(file.drive);
  if (drive == nullptr) return 0;
  if (drive->folders.size() == 1 && (access == Access::kRead || !drive->read_only)) return 0;
  return fs.check_drive(*drive, access, DiskArea::kData);
}

void service_create(FsContext& fs, Regs& r) {
  if (r.cx & (kAttrVolume | kAttrDirectory)) return DosKernel::fail(r, dos_error::kAccessDenied);
  uint16_t handle = 0;
  uint8_t error = open_path(fs, fs.read_name(r.ds, r.dx), Opening{true, 2, r.cx}, handle);
  if (error != 0) return DosKernel::fail(r, error);
  r.ax = handle;
  DosKernel::succeed(r);
}

void service_open(FsContext& fs, Regs& r) {
  uint16_t handle = 0;
  uint8_t access = r.al() & 0x07;  // the sharing bits above are not emulated
  uint8_t error = open_path(fs, fs.read_name(r.ds, r.dx), Opening{false, access, 0}, handle);
  if (error != 0) return DosKernel::fail(r, error);
  r.ax = handle;
  DosKernel::succeed(r);
}

void service_close(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = fs.handles.remove(fs.psp(), r.bx);
  if (!file) return DosKernel::fail(r, dos_error::kInvalidHandle);
  finish_file(fs, file);
  DosKernel::succeed(r);
}

void service_read(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = handle_file(fs, r);
  if (!file) return;
  uint32_t address = linear(r.ds, r.dx);
  if (file->device()) {
    r.ax = read_device(fs, *file, address, r.cx);
    return DosKernel::succeed(r);
  }
  if (!file->can_read()) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = check_file_drive(fs, *file, Access::kRead)) return DosKernel::fail(r, error);
  r.ax = read_file(fs, *file, address, r.cx);
  DosKernel::succeed(r);
}

void service_write(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = handle_file(fs, r);
  if (!file) return;
  std::vector<uint8_t> data(r.cx);
  fs.pc.memory().read_block(linear(r.ds, r.dx), data.data(), data.size());
  if (file->device()) {
    if (file->kind == OpenFile::Kind::kCon) {
      for (uint8_t c : data) teletype(fs.pc, c);
    }
    r.ax = r.cx;
    return DosKernel::succeed(r);
  }
  if (!file->can_write()) return DosKernel::fail(r, dos_error::kAccessDenied);
  if (uint8_t error = check_file_drive(fs, *file, Access::kWrite)) return DosKernel::fail(r, error);
  r.ax = write_file(fs, *file, data);
  DosKernel::succeed(r);
}

void service_seek(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = handle_file(fs, r);
  if (!file) return;
  if (r.al() > 2) return DosKernel::fail(r, dos_error::kInvalidFunction);
  if (file->device()) {
    r.ax = 0;
    r.dx = 0;
    return DosKernel::succeed(r);
  }
  uint32_t offset = (uint32_t{r.cx} << 16) | r.dx;
  uint32_t base = 0;
  if (r.al() == 1) base = file->position;
  if (r.al() == 2) base = static_cast<uint32_t>(file_size(*file));
  file->position = base + offset;  // wraps at 2^32, as DOS's 32-bit file pointer does
  r.ax = static_cast<uint16_t>(file->position);
  r.dx = static_cast<uint16_t>(file->position >> 16);
  DosKernel::succeed(r);
}

void service_file_time(FsContext& fs, Regs& r) {
  std::shared_ptr<OpenFile> file = handle_file(fs, r);
  if (!file) return;
  if (r.al() > 1) return DosKernel::fail(r, dos_error::kInvalidFunction);
  if (r.al() == 1) {
    if (!file->device()) {
      if (uint8_t error = check_file_drive(fs, *file, Access::kWrite)) return DosKernel::fail(r, error);
      file->stamped = DosStamp{r.dx, r.cx};
    }
    return DosKernel::succeed(r);
  }
  DosStamp stamp = stamp_of(fs.pc.clock().now());
  if (file->stamped) {
    stamp = *file->stamped;
  } else if (!file->device()) {
    struct stat info {};
    if (::fstat(file->fd, &info) == 0) stamp = stamp_of_host(info.st_mtime);
  }
  r.cx = stamp.time;
  r.dx = stamp.date;
  DosKernel::succeed(r);
}

}  // namespace

void define_file_services(DosKernel& kernel, FsContext& fs) {
  kernel.define(0x3C, [&fs](Regs& r) { service_create(fs, r); });
  kernel.define(0x3D, [&fs](Regs& r) { service_open(fs, r); });
  kernel.define(0x3E, [&fs](Regs& r) { service_close(fs, r); });
  kernel.define(0x3F, [&fs](Regs& r) { service_read(fs, r); });
  kernel.define(0x40, [&fs](Regs& r) { service_write(fs, r); });
  kernel.define(0x42, [&fs](Regs& r) { service_seek(fs, r); });
  kernel.define(0x57, [&fs](Regs& r) { service_file_time(fs, r); });
}

}  // namespace kv::pc::dosfs
