// KVINSTAL on a fresh PC: five small distribution diskettes in drive A:, an empty hard disk C:, and
// the installer started from a diskette drive, driven by a key script.
//
//   InstallRig rig;                        // diskettes in A:, C: empty, current drive A:
//   rig.file('C', "CONFIG.SYS", "...");    // the user's files before the run
//   rig.run(" d", kAllDisks);              // KVINSTAL with that command tail; the keys as a script
//   rig.lines()                            // what the installer printed, line by line
//   rig.host('C') / "KORVAN"               // what it left on the disk
//
// The diskettes carry the program files of the diskette table (small program files), the start
// batch file, a sample folder with two files and a folder that is not copied on the start diskette,
// and PRINTER.DTA on the utilities diskette.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "install/absent_programs.h"
#include "install/diskettes.h"
#include "install/kvinstal.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

// A key for each diskette change of a run where every diskette is put in when asked.
inline constexpr const char* kAllDisks = "{swap A}x{swap A}x{swap A}x{swap A}x";

inline std::string host_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_host(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The diskettes of the distribution in `folder`/DISK1 ... DISK5, small.
inline std::vector<std::filesystem::path> write_small_diskettes(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> disks;
  int number = 1;
  for (const install::Diskette& disk : install::diskettes()) {
    std::filesystem::path dir = folder / install::diskette_folder_name(number++);
    std::filesystem::create_directories(dir);
    for (std::string_view program : disk.programs) {
      write_host(dir / (std::string(program) + ".EXE"), pc::program_file_text(std::string(program)));
    }
    disks.push_back(dir);
  }
  write_host(disks[0] / "KV.BAT", install::start_batch_text());
  write_host(disks[0] / "README.TXT", "not a KV file\r\n");
  write_host(disks[0] / "SAMPLE" / "CUSTOMER.DBF", std::string(3000, 'c'));
  write_host(disks[0] / "SAMPLE" / "ORDERS.ASC", "\"A\",1\r\n");
  write_host(disks[0] / "SAMPLE" / "OLD" / "KEEP.TXT", "a folder is not copied\r\n");
  write_host(disks[4] / "PRINTER.DTA", "printer data\r\n");
  return disks;
}

struct InstallRigOptions {
  char current_drive = 'A';
  std::function<void(pc::MachineConfig&)> configure = nullptr;  // capacities, read-only drives ...
};

class InstallRig {
 public:
  explicit InstallRig(InstallRigOptions options = {}) : options_(std::move(options)) {
    disks_ = write_small_diskettes(root_.path());
    std::filesystem::create_directories(host('C'));
  }

  std::filesystem::path host(char drive) const { return root_.path() / std::string(1, drive); }
  const std::vector<std::filesystem::path>& disks() const { return disks_; }
  void file(char drive, const std::string& path, const std::string& bytes) { write_host(host(drive) / path, bytes); }
  std::string bytes(char drive, const std::string& path) const { return host_bytes(host(drive) / path); }
  bool exists(char drive, const std::string& path) const { return std::filesystem::exists(host(drive) / path); }

  // Runs KVINSTAL from the root of the current drive with `tail`; false when the key script ran out.
  bool run(const std::string& tail, const std::string& keys) {
    pc::HeadlessFrontEnd front(pc::parse_key_script(keys), pc::HeadlessOptions{std::nullopt, true});
    pc::ProgramRegistry programs;
    install::register_kvinstal(programs);
    install::register_absent_programs(programs);
    pc::MachineConfig config;
    config.start_time = pc::DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
    config.sound = false;
    config.drives.push_back(pc::DriveSpec{'A', disks_, false});
    config.drives.push_back(pc::DriveSpec{'C', {host('C')}, false});
    if (options_.configure) options_.configure(config);
    pc::Machine pc(config, programs, front);
    pc::dos::select_drive(pc, static_cast<uint8_t>(options_.current_drive - 'A'));
    bool finished = true;
    try {
      if (pc.loader().exec(std::string(1, options_.current_drive) + ":\\KVINSTAL.EXE", tail) != 0) {
        ADD_FAILURE() << "KVINSTAL did not start";
      }
    } catch (const pc::KeysExhausted&) {
      finished = false;
    }
    screen_ = pc::snapshot_text(pc);
    snapshots_ = front.snapshots();
    std::string current;
    pc::dos::current_directory(pc, 0, current);
    where_ = std::string(1, static_cast<char>('A' + pc::dos::current_drive(pc))) + ":\\" + current;
    return finished;
  }

  const std::string& screen() const { return screen_; }
  const std::vector<std::string>& snapshots() const { return snapshots_; }
  const std::string& where() const { return where_; }  // the current drive and directory at the end

  // The lines of the last screen without trailing blanks, up to the last one that is not empty.
  std::vector<std::string> lines() const { return screen_lines(screen_); }
  // True when `line` was on the screen at a wait for a key or at the end.
  bool printed(const std::string& line) const {
    for (const std::string& shot : snapshots_) {
      std::vector<std::string> rows = screen_lines(shot);
      if (std::find(rows.begin(), rows.end(), line) != rows.end()) return true;
    }
    std::vector<std::string> rows = lines();
    return std::find(rows.begin(), rows.end(), line) != rows.end();
  }
  std::string last_line() const {
    std::vector<std::string> rows = lines();
    return rows.empty() ? "" : rows.back();
  }

  static std::vector<std::string> screen_lines(const std::string& snapshot) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (int row = 0; row < 25 && start < snapshot.size(); ++row) {
      size_t end = snapshot.find('\n', start);
      std::string line = snapshot.substr(start, end - start);
      rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
      start = end + 1;
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

 private:
  TempDir root_;
  InstallRigOptions options_;
  std::vector<std::filesystem::path> disks_;
  std::string screen_;
  std::vector<std::string> snapshots_;
  std::string where_;
};

}  // namespace kv::test
