// KVINSTAL; the steps are listed in kvinstal.h.
#include "install/kvinstal.h"

#include <cctype>
#include <string>

#include "common/critical_error_trap.h"
#include "install/config_sys.h"
#include "install/config_sys_file.h"
#include "install/console_lines.h"
#include "install/diskettes.h"
#include "install/wildcard_copy.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::install {
namespace {

// Runs the installation as one straight sequence in Installer::run, where each step that fails has
// already printed its message and run just returns. The drive checks come before anything is
// written, and CONFIG.SYS is settled before directories and files are made. The outcome of that
// step is carried to the end, where it decides whether the user is told to restart. All copies
// share one DOS memory block, which lives only as long as the diskette loop.
constexpr uint16_t kCopyBufferParagraphs = 0x0800;  // 32 KiB
constexpr uint16_t kInvalidDrive = 0xFFFF;

// How step 4 ended, for the closing lines.
enum class ConfigEnd { kUnchanged, kCreated, kAltered, kStop };

// target_ is fixed at construction, source_ is valid once run has set it, and buffer_ only while
// install_diskettes runs. Drives are kept as a letter for the target and as a number for the
// source (0 = A:).
class Installer {
 public:
  Installer(pc::Machine& pc, std::string_view tail) : pc_(pc), target_(target_drive_letter(tail)) {}

  void run() {
    print_line(pc_, "Korvane Hard Disk Installation");
    // This must come before hard_disk_present, which selects the drive in source_, and before any
    // use of source_path.
    source_ = source_drive_number(pc::dos::current_drive(pc_));
    if (!hard_disk_present()) return print_line(pc_, "No hard disk detected");
    if (free_bytes() < kSpaceNeeded) return print_line(pc_, "Not enough disk space to install Korvane");
    ConfigEnd config = check_config();
    if (config == ConfigEnd::kStop) return;
    write_start_file();
    if (!make_directories()) return;
    pc::dos::select_drive(pc_, source_);
    if (!install_diskettes()) return;
    pc::dos::select_drive(pc_, static_cast<uint8_t>(target_number()));
    // Changing the directory of a drive does not make that drive current in DOS, so the user ends
    // up in \KORVAN only through both calls.
    pc::dos::change_directory(pc_, target_path("\\KORVAN"));
    closing_lines(config);
  }

 private:
  int target_number() const { return static_cast<unsigned char>(target_) - 'A'; }
  std::string target_path(std::string_view path) const { return std::string(1, target_) + ":" + std::string(path); }
  std::string source_path(std::string_view path) const {
    return std::string(1, static_cast<char>('A' + source_)) + ":" + std::string(path);
  }

  bool hard_disk_present() {
    int letters = pc::dos::select_drive(pc_, source_);
    // DOS answers a drive selection with its count of drive letters. With 5 letters (A: to E:),
    // target C: is number 2 and passes, F: is number 5 and fails, and B: is number 1 and fails the
    // second test.
    return letters > target_number() && target_number() > 1;
  }

  uint64_t free_bytes() {
    // This DOS call counts drives from 1 for A:, with 0 meaning the current drive, hence the + 1:
    // C: is passed as 3.
    pc::dos::FreeSpace space = pc::dos::free_space(pc_, static_cast<uint8_t>(target_number() + 1));
    // DOS puts FFFFh in place of the sectors per cluster for a drive it cannot use; 0 bytes then
    // fails the space test in run.
    if (space.sectors_per_cluster == kInvalidDrive) return 0;
    // The first factor is widened so that the whole product is 64-bit: 128 sectors of 512 bytes in
    // 65,000 free clusters make 4,259,840,000 bytes, more than a 32-bit int holds.
    return uint64_t{space.sectors_per_cluster} * space.free_clusters * space.bytes_per_sector;
  }

  // Only a file that cannot be judged stops the installation. When the new text cannot be written
  // the answer is kUnchanged and the installation goes on, without the restart warning at the end,
  // since DOS would find nothing new in the file.
  ConfigEnd check_config() {
    ConfigRead read = read_config_sys(pc_, target_);
    switch (read.status) {
      case ConfigRead::Status::kMissing:
        print_line(pc_, "Creating a CONFIG.SYS file in the root directory.");
        if (create_config_sys(pc_, target_, new_config_bytes())) return ConfigEnd::kCreated;
        print_line(pc_, "Could not construct the new CONFIG.SYS");
        return ConfigEnd::kUnchanged;
      case ConfigRead::Status::kUnreadable:
        print_line(pc_, "Could not read the CONFIG.SYS file in the root directory;");
        print_line(pc_, "it has been left as it was. Korvane has not been installed.");
        return ConfigEnd::kStop;
      case ConfigRead::Status::kTooLarge:
        print_line(pc_, "The CONFIG.SYS file in the root directory is too large to check;");
        print_line(pc_, "it has been left as it was. Korvane has not been installed.");
        return ConfigEnd::kStop;
      case ConfigRead::Status::kRead:
        break;
    }
    ConfigText config = parse_config(read.bytes);
    // An adequate file is not written back, so an earlier CONFIG.OLD survives.
    if (!amend_config(config).changed) return ConfigEnd::kUnchanged;
    if (!replace_config_sys(pc_, target_, config_bytes(config))) {
      print_line(pc_, "Could not construct the new CONFIG.SYS");
      return ConfigEnd::kUnchanged;
    }
    print_line(pc_, "The CONFIG.SYS file in your root directory was");
    print_line(pc_, "inadequate to run Korvane correctly. ");
    print_line(pc_, "Your CONFIG.SYS has been re-named CONFIG.OLD and a new");
    print_line(pc_, "CONFIG.SYS has been constucted with the appropriate changes.");
    print_line(pc_);
    return ConfigEnd::kAltered;
  }

  void write_start_file() { write_file_whole(pc_, target_path("\\KV.BAT"), "CD\\KORVAN\r\nKV\r\nCD ..\r\n"); }

  bool make_directory(std::string_view path, std::string_view message) {
    const std::string full = target_path(path);
    // Making a directory fails when the name is already there, whether as a directory or as a
    // file. Entering it succeeds only for a directory, so running the installer again passes and a
    // plain file of that name does not.
    if (pc::dos::make_directory(pc_, full).ok() || pc::dos::change_directory(pc_, full).ok()) return true;
    print_line(pc_, message);
    return false;
  }

  bool make_directories() {
    // The order matters: \KORVAN must exist before SAMPLE can be made in it, and && skips the
    // second attempt when the first has failed.
    return make_directory("\\KORVAN", "Can not create \\KORVAN directory") &&
           make_directory("\\KORVAN\\SAMPLE", "Can not create \\KORVAN\\SAMPLE sub-directory");
  }

  void wait_for_diskette(const Diskette& disk) {
    // No backslash follows the drive, as in "A:KVMAIN.EXE", so the file is looked for in the
    // current directory of the source drive. The patterns given to copy without a leading
    // backslash work the same way.
    const std::string proving = source_path(std::string(disk.proving_file));
    // The loop ends only when the proving file opens. A diskette already in the drive is accepted
    // without a prompt, and an empty drive is simply a failed open that prompts again.
    for (;;) {
      pc::dos::Result opened = pc::dos::open(pc_, proving, pc::dos::kReadOnly);
      if (opened.ok()) {
        pc::dos::close(pc_, opened.value);
        return;
      }
      print_line(pc_, "Please insert " + std::string(disk.name) + " in the " + source_path("") + " drive");
      print_line(pc_, "Press any key to continue");
      print_line(pc_);
      wait_for_key(pc_);
    }
  }

  bool copy(std::string_view pattern, std::string_view target_dir) {
    std::optional<CopyFailure> failed =
        copy_matching(pc_, source_path(pattern), target_path(target_dir), buffer_, kCopyBufferParagraphs * 16);
    if (!failed) return true;
    print_line(pc_, "Could not copy " + failed->source + " to " + target_path(target_dir) + ": " +
                        copy_status_text(failed->status));
    print_line(pc_, "The Korvane installation is not complete");
    return false;
  }

  bool install_diskette(const Diskette& disk) {
    wait_for_diskette(disk);
    print_line(pc_, "Installing " + std::string(disk.name) + " ");
    // The pattern also matches KV.BAT, as the asterisk may stand for no characters.
    if (!copy("KV*.*", "\\KORVAN")) return false;
    if (disk.printer_data) print_line(pc_, "Installing PRINTER DATA");
    // This is tried on every diskette; a pattern without a match copies nothing and counts as
    // success. The printer_data flag decides only whether the line above is printed.
    if (!copy("PRINTER.DTA", "\\KORVAN")) return false;
    if (!disk.sample_data) return true;
    print_line(pc_, "Installing SAMPLE DATA");
    return copy("\\SAMPLE\\*.*", "\\KORVAN\\SAMPLE");
  }

  bool install_diskettes() {
    pc::dos::Result block = pc::dos::allocate(pc_, kCopyBufferParagraphs);
    if (!block.ok()) {
      print_line(pc_, "Not enough memory to copy the diskettes");
      return false;
    }
    buffer_ = block.value;
    bool done = true;
    for (const Diskette& disk : diskettes()) {
      done = install_diskette(disk);
      if (!done) break;
    }
    // A failed diskette leaves the loop by break instead of returning, so the block is released on
    // both paths.
    pc::dos::release(pc_, buffer_);
    return done;
  }

  // kStop cannot arrive here, because run returns on it. The other two values mean CONFIG.SYS was
  // written, and DOS reads that file only when it starts.
  void closing_lines(ConfigEnd config) {
    print_line(pc_);
    print_line(pc_, "The Korvane installation is complete");
    if (config == ConfigEnd::kUnchanged) {
      print_line(pc_);
      print_line(pc_, "To start Korvane type KV and press ENTER");
      print_line(pc_);
      print_line(pc_);
      return;
    }
    print_line(pc_);
    print_line(pc_, config == ConfigEnd::kAltered ? "WARNING : Because your CONFIG.SYS file was altered"
                                                  : "WARNING : Because a new CONFIG.SYS file was created");
    print_line(pc_, "          you should now re-start your machine.");
    print_line(pc_, "          Korvane will not function properly until");
    print_line(pc_, "          the machine is re-started.");
    print_line(pc_);
  }

  pc::Machine& pc_;
  char target_;
  uint8_t source_ = 0;
  uint16_t buffer_ = 0;
};

void run_kvinstal(pc::ProgramContext& program) {
  // The trap is declared before the installer is made, so it covers every DOS call of the run and
  // ends after it.
  common::CriticalErrorTrap trap(program.pc, common::CriticalAnswer::kFail);
  Installer(program.pc, program.command_tail).run();
}

}  // namespace

// Only the first character that is not a blank counts: "d:" gives D, "5" gives C, and an empty
// tail gives C. Whether DOS has such a drive is left to hard_disk_present.
char target_drive_letter(std::string_view command_tail) {
  size_t first = command_tail.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 'C';
  const int letter = std::toupper(static_cast<unsigned char>(command_tail[first]));
  return letter < 'A' ? 'C' : static_cast<char>(letter);
}

// Drives 0 and 1 are kept; a hard disk as current drive, such as 2 for C:, gives 0.
uint8_t source_drive_number(uint8_t current_drive) { return current_drive <= 1 ? current_drive : 0; }

void register_kvinstal(pc::ProgramRegistry& programs) {
  programs.add(pc::ProgramInfo{"KVINSTAL", 0x0100, run_kvinstal});
}

}  // namespace kv::install
