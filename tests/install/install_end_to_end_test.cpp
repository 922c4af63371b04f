// From the distribution to a running package: the diskettes as the build writes them, KVINSTAL
// through the `korvane` command onto an empty folder as drive C:, and the package started from the
// installed disk through \KV.BAT and the start batch file, as DOS would start it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/boot.h"
#include "host/distribution.h"
#include "host/package_programs.h"
#include "platform/dos/batch_runner.h"
#include "tests/install/install_rig.h"
#include "tests/start/start_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

class InstallEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ProgramRegistry programs;
    host::register_package_programs(programs);
    std::ostringstream err;
    ASSERT_TRUE(host::write_distribution(dir_.path() / "dist", programs, err)) << err.str();
    fs::create_directories(disk());
  }
  fs::path disk() const { return dir_.path() / "hd"; }
  fs::path diskette(int n) const { return dir_.path() / "dist" / ("DISK" + std::to_string(n)); }

  // `korvane ARGS` with the keys as a script and the snapshots in `screens`; the exit status.
  int korvane(std::vector<std::string> args, const std::string& keys, const std::string& screens) {
    fs::path script = dir_.path() / (screens + ".keys");
    std::ofstream(script) << keys;
    std::vector<std::string> all = {"--home",    (dir_.path() / "home").string(),  "--keys", script.string(),
                                    "--screens", (dir_.path() / screens).string(), "--date", "2026-12-23"};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out;
    err_.str("");
    return host::run_korvane(all, out, err_);
  }
  std::string final_screen(const std::string& screens) { return host_bytes(dir_.path() / screens / "final.txt"); }

  TempDir dir_;
  std::ostringstream err_;
};

TEST_F(InstallEndToEnd, TheBuiltDiskettesHoldWhatTheInstallerLooksFor) {
  for (int n = 1; n <= 5; ++n) {
    const install::Diskette& disk = install::diskettes()[static_cast<size_t>(n - 1)];
    EXPECT_EQ(host_bytes(diskette(n) / std::string(disk.proving_file)),
              pc::program_file_text(std::string(disk.proving_file.substr(0, disk.proving_file.find('.')))));
  }
  EXPECT_EQ(host_bytes(diskette(1) / "KV.BAT"), install::start_batch_text());
  EXPECT_TRUE(fs::exists(diskette(1) / "KVINSTAL.EXE"));
  for (const char* sample : {"CUSTOMER.DBF", "CUSTOMER.DBT", "CUSTNAME.NDX", "PARTS.DBF", "ORDERS.ASC"}) {
    EXPECT_TRUE(fs::exists(diskette(1) / "SAMPLE" / sample)) << sample;
  }
}

TEST_F(InstallEndToEnd, InstallFromTheDiskettesThenStartThePackageFromTheInstalledDisk) {
  std::string a = "A=";
  for (int n = 1; n <= 5; ++n) a += (n > 1 ? "," : "") + diskette(n).string();
  ASSERT_EQ(korvane({"--drive", a, "--drive", "C=" + disk().string(), "KVINSTAL"}, kAllDisks, "install"),
            host::kExitDos)
      << err_.str();
  EXPECT_NE(final_screen("install").find("The Korvane installation is complete"), std::string::npos);
  EXPECT_EQ(host_bytes(disk() / "KV.BAT"), "CD\\KORVAN\r\nKV\r\nCD ..\r\n");
  EXPECT_EQ(host_bytes(disk() / "KORVAN" / "SAMPLE" / "ORDERS.ASC"), host_bytes(diskette(1) / "SAMPLE" / "ORDERS.ASC"));

  // As a user at C:\ who types KV: the opening screen during its pause, F10 there, the main menu.
  {
    StartFrontEnd front("{Poll}{F10}");
    pc::ProgramRegistry programs;
    host::register_package_programs(programs);
    pc::MachineConfig config;
    config.start_time = pc::DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
    config.sound = false;
    config.drives.push_back(pc::DriveSpec{'C', {disk()}, false});
    pc::Machine pc(config, programs, front);
    EXPECT_THROW(pc::dos::run_program(pc, "KV", ""), pc::KeysExhausted);
    ASSERT_TRUE(front.poll_screen);
    // The start-up program's own opening screen; only the hidden cursor is elsewhere, below the
    // lines the batch files echoed.
    auto without_cursor = [](const std::string& shot) { return shot.substr(0, shot.rfind("cursor ")); };
    EXPECT_EQ(without_cursor(*front.poll_screen), without_cursor(host_bytes(golden_path("start/opening_screen"))));
    ASSERT_EQ(front.snapshots().size(), 1u);
    EXPECT_TRUE(matches_golden(front.snapshots()[0], "install/installed_main_menu"));
  }

  // `korvane --drive C=DIR --cwd C:\` runs \KV.BAT; Quit in the main menu leaves the package.
  ASSERT_EQ(korvane({"--drive", "C=" + disk().string(), "--cwd", "C:\\"}, "{Poll}{F10}Q", "start"), host::kExitDos)
      << err_.str();
  EXPECT_NE(final_screen("start").find("End of Korvane"), std::string::npos) << final_screen("start");
}

}  // namespace
}  // namespace kv::test
