// The first start on a fresh home: program files, sample data and a site file that points at the
// samples; the package runs headless to the opening pause, where Esc leaves it with status 0.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "host/boot.h"
#include "tests/support/temp_pc.h"

namespace kv::host {
namespace {

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(FirstRun, SetsUpTheHomeAndLeavesByEscAtTheOpeningPause) {
  test::TempDir dir;
  std::filesystem::path home = dir.path() / "home";
  std::filesystem::path keys = dir.path() / "keys";
  std::ofstream(keys) << "{Poll}{Esc}";
  std::ostringstream out, err;
  ASSERT_EQ(run_korvane({"--home", home.string(), "--keys", keys.string(), "--screens", (dir.path() / "s").string()},
                        out, err),
            kExitDos)
      << err.str();

  std::filesystem::path korvan = home / "C" / "KORVAN";
  for (const char* program : {"KVRTI", "KVSTART", "KVMAIN", "KVIMPORT", "KVEXPORT", "KVCHECK"}) {
    EXPECT_EQ(file_bytes(korvan / (std::string(program) + ".EXE")), "KORVANE PROGRAM " + std::string(program) + "\r\n");
  }
  EXPECT_TRUE(std::filesystem::exists(korvan / "SAMPLE" / "CUSTOMER.DBF"));
  EXPECT_TRUE(std::filesystem::exists(korvan / "SAMPLE" / "ORDERS.ASC"));

  std::string site = file_bytes(korvan / "KV.CFG");
  ASSERT_EQ(site.size(), 256u);
  EXPECT_EQ(site.substr(0, 2), "C:");
  EXPECT_EQ(site.substr(2, 15), "\\KORVAN\\SAMPLE\\");

  // Esc during the opening pause ends the package with the closing reminder on the last screen.
  std::string last = file_bytes(dir.path() / "s" / "final.txt");
  EXPECT_NE(last.find("ALWAYS exit from Korvane by using the \"Quit\" command"), std::string::npos) << last;
}

// A snapshot folder used before: the earlier run's snapshots go, other files stay.
TEST(FirstRun, TheSnapshotFolderHoldsOnlyThisRunsSnapshots) {
  test::TempDir dir;
  const std::filesystem::path screens = dir.path() / "s";
  std::filesystem::create_directories(screens);
  for (const char* old : {"0001.txt", "0099.txt", "final.txt", "notes.txt"}) std::ofstream(screens / old) << "old";
  const std::filesystem::path keys = dir.path() / "keys";
  std::ofstream(keys) << "{Poll}{Esc}";
  std::ostringstream out, err;
  ASSERT_EQ(run_korvane({"--home", (dir.path() / "home").string(), "--keys", keys.string(), "--screens",
                         screens.string()},
                        out, err),
            kExitDos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(screens / "0099.txt"));
  EXPECT_NE(file_bytes(screens / "final.txt"), "old");
  EXPECT_EQ(file_bytes(screens / "notes.txt"), "old");
}

// A fault in a key script is reported once with its place: FILE:LINE:COLUMN: what.
TEST(FirstRun, AKeyScriptFaultNamesItsPlaceOnce) {
  test::TempDir dir;
  const std::filesystem::path keys = dir.path() / "keys";
  std::ofstream(keys) << "ab{Entr}";
  std::ostringstream out, err;
  EXPECT_EQ(run_korvane({"--home", (dir.path() / "home").string(), "--keys", keys.string()}, out, err), kExitUsage);
  EXPECT_EQ(err.str(), "korvane: " + keys.string() + ":1:3: unknown key name {Entr}\n");
}

}  // namespace
}  // namespace kv::host
