// Temporary folders and a fresh PC per test; see temp_pc.h.
#include "tests/support/temp_pc.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace kv::test {

TempDir::TempDir() {
  // Shared by all objects in the process, so each attempt gets a new number. The process id keeps
  // test programs that run at the same time apart.
  static std::atomic<int> counter{0};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        base / ("korvane-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Returns false when the folder already exists, so a leftover from an earlier process with the
    // same id is passed over and never reused.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner full rights again in case a test took them away, since removal needs them.
  // Both calls report through `ignored`, so a failed clean-up does not throw from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

TempPc::TempPc(TempPcOptions options) {
  pc::MachineConfig config;
  config.conventional_kb = options.conventional_kb;
  config.monochrome = options.monochrome;
  // A fixed start time makes the dates and times a test sees repeatable.
  config.start_time = pc::DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
  config.sound = false;
  for (char letter : options.drives) {
    std::filesystem::path folder = root_.path() / std::string(1, letter);
    std::filesystem::create_directories(folder);
    // A letter listed only in `read_only` creates no drive; it must be in `drives` too.
    bool read_only = std::find(options.read_only.begin(), options.read_only.end(), letter) != options.read_only.end();
    config.drives.push_back(pc::DriveSpec{letter, {folder}, read_only, std::nullopt});
  }
  // Runs after the drives are filled in, so it can change any setting made above.
  if (options.configure) options.configure(config);
  pc::FrontEnd& front = options.front_end != nullptr ? *options.front_end : no_keys_;
  // `machine_` is the last member and is therefore destroyed first, while the programs, `no_keys_`
  // and the drive folders still exist.
  machine_ = std::make_unique<pc::Machine>(config, programs_, front);
}

TempPc::~TempPc() = default;

}  // namespace kv::test
