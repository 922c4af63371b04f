// The file system of the PC: its state and its services in the kernel's table; see file_system.h.
//
// A diskette swap moves the drive to its next folder and its current directory back to the root.
// Files still open keep the file of the diskette they were opened on: DOS 3.30 notices the change of
// volume and asks for the old diskette before it writes, and here that request is met at once, so
// data meant for one diskette never lands on another.
#include "platform/dos/file_system.h"

#include "platform/dos/critical_error.h"
#include "platform/dos/fs_context.h"
#include "platform/machine.h"

namespace kv::pc {

struct FileSystem::State {
  State(Machine& pc, const std::vector<DriveSpec>& drives) : fs(pc, drives) {}
  dosfs::FsContext fs;
};

FileSystem::FileSystem(Machine& pc, DosKernel& kernel, const std::vector<DriveSpec>& drives)
    : state_(std::make_unique<State>(pc, drives)) {
  dosfs::install_default_critical_handler(pc);
  dosfs::define_file_services(kernel, state_->fs);
  dosfs::define_directory_services(kernel, state_->fs);
  dosfs::define_drive_services(kernel, state_->fs);
  dosfs::define_search_services(kernel, state_->fs);
  dosfs::define_fcb_services(kernel, state_->fs);
}

FileSystem::~FileSystem() = default;

bool FileSystem::swap_diskette(char letter) {
  dosfs::Drive* drive = state_->fs.drives.find(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  if (drive == nullptr || drive->folders.size() < 2) return false;
  drive->disk = (drive->disk + 1) % drive->folders.size();
  drive->cwd.clear();
  state_->fs.changed();
  return true;
}

// Visible components take their host names; the rest are spelt in upper case, as DOS would create
// them. A component whose upper-case spelling exists on the host but is not visible (a link that
// leads outside, a socket) would leave the drive: none.
std::optional<std::string> FileSystem::host_path(const std::string& dos_path) {
  dosfs::DosPath path = dosfs::parse_path(dos_path, state_->fs.drives, dosfs::LastPart::kDirectory);
  if (path.error != 0) return std::nullopt;
  dosfs::Drive& drive = *state_->fs.drives.find(path.drive);
  std::filesystem::path root = dosfs::canonical_root(drive.folder());
  std::filesystem::path host = drive.folder();
  bool exists = !root.empty();
  for (const dos_names::Form& form : path.dirs) {
    std::optional<dosfs::HostEntry> entry = exists ? dosfs::find_visible(host, form, root) : std::nullopt;
    if (entry) {
      host /= entry->host_name;
      continue;
    }
    host /= dos_names::display_name(form);
    std::error_code ec;
    if (exists && std::filesystem::exists(std::filesystem::symlink_status(host, ec))) return std::nullopt;
    exists = false;
  }
  return host.string();
}

void FileSystem::close_handles_of(uint16_t psp) {
  for (const std::shared_ptr<dosfs::OpenFile>& file : state_->fs.handles.close_all(psp)) {
    dosfs::finish_file(state_->fs, file);
  }
  state_->fs.dtas.erase(psp);
}

}  // namespace kv::pc
