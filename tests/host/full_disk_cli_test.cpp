// A full disk given on the command line (--drive D=DIR:SIZE), reached by an import into D:. The
// run goes on to the main menu and ends normally; what is left on D: is either a whole database of
// the rows that fitted (count = whole records, the end mark, no fragment, readable by another
// program) or, when not even its description fitted, nothing at all.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "host/boot.h"
#include "tests/engine/peer_support.h"
#include "tests/support/temp_pc.h"

namespace kv::host {
namespace {

namespace fs = std::filesystem;

// The set-up screen takes D: as the data drive; then Import, delimited ASCII, the first file, the
// options and field table as they come, the file's own name for the database.
constexpr const char* kImportIntoD = "D{F10}IC{F10}{Enter}{F10}{F10}{Enter}";

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t le(const std::string& b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

struct ImportRun {
  test::TempDir dir;
  fs::path disk() const { return dir.path() / "d"; }
  std::string screens;

  // Runs the import with drive D: of `size` (a --drive size text); the exit status.
  int import(const std::string& size, const std::string& more_keys) {
    fs::create_directories(disk());
    std::ofstream source(disk() / "BIG.ASC", std::ios::binary);
    source << "NAME,NOTE\r\n";
    for (int i = 1; i <= 3000; ++i) source << "ROW" << 100000 + i << "," << std::string(30, 'n') << "\r\n";
    source.close();
    const fs::path keys = dir.path() / "keys";
    std::ofstream(keys) << kImportIntoD << more_keys;
    std::ostringstream out, err;
    const int status = run_korvane(
        {"--home", (dir.path() / "home").string(), "--drive", "D=" + disk().string() + ":" + size, "--keys",
         keys.string(), "--screens", (dir.path() / "s").string(), "--date", "2026-03-04", "--time", "10:00:00"},
        out, err);
    for (const auto& entry : fs::directory_iterator(dir.path() / "s")) screens += file_bytes(entry.path());
    return status;
  }
};

TEST(FullDiskFromTheCommandLine, ExitLeavesAWholeDatabaseOfTheRowsThatFitted) {
  ImportRun r;
  ASSERT_EQ(r.import("200k", "EQ"), kExitDos);  // E: Exit at the engine's error, Q: Quit
  EXPECT_NE(r.screens.find("Data File: Write/Disk Full"), std::string::npos);
  const std::string dbf = file_bytes(r.disk() / "BIG.DBF");
  ASSERT_GT(dbf.size(), 12u);
  const uint32_t count = le(dbf, 4, 4), header = le(dbf, 8, 2), record = le(dbf, 10, 2);
  EXPECT_GT(count, 1000u);
  EXPECT_LT(count, 3000u);
  EXPECT_EQ(dbf.size(), header + uint64_t{count} * record + 1);
  EXPECT_EQ(dbf.back(), '\x1A');
  KV_REQUIRE_PEER(test::Peer::kDbfread);
  const test::RunResult dump = test::peer_dump(test::Peer::kDbfread, r.disk() / "BIG.DBF");
  ASSERT_EQ(dump.exit_code, 0);
  const std::vector<std::string> active = test::lines_with(dump.output, 'A');
  ASSERT_EQ(active.size(), count);
  EXPECT_NE(active.back().find("ROW" + std::to_string(100000 + count)), std::string::npos) << active.back();
}

TEST(FullDiskFromTheCommandLine, NoRoomForTheDescriptionLeavesNoFileBehind) {
  ImportRun r;
  // Room for the source and 89 bytes: not for the 256-byte description file.
  ASSERT_EQ(r.import("126100", "{Enter}Q"), kExitDos);
  EXPECT_NE(r.screens.find("Disk Full"), std::string::npos);
  EXPECT_FALSE(fs::exists(r.disk() / "BIG.DRF"));
  EXPECT_FALSE(fs::exists(r.disk() / "BIG.DBF"));
  EXPECT_EQ(r.screens.find("Database      : BIG"), std::string::npos);
}

}  // namespace
}  // namespace kv::host
