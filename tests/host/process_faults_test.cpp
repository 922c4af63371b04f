// The package as a process that is killed or told to stop in the middle of an import: a child
// process runs `korvane` headless (fork, then what main() does), the test kills or signals it
// while the new database grows, and then looks at the file and opens it in the main menu.
//   SIGKILL during the transfer: the header count is behind the records, never ahead; the main menu
//     offers to take the uncounted records in, and only Y changes the file.
//   SIGKILL at "Transfer Complete": every record is counted, nothing is offered.
//   SIGTERM, SIGHUP, SIGINT: the run ends with status 1 and a closed, whole file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "host/boot.h"
#include "tests/engine/peer_support.h"
#include "tests/support/temp_pc.h"

namespace kv::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRows = 65535;
// From the opening screen: Import, delimited ASCII, the first file, options and field table as
// they come, the database name the file's own, then Enter at "Transfer Complete".
constexpr const char* kImportKeys = "{F10}IC{F10}{Enter}{F10}{F10}{Enter}{Enter}{Enter}Q";

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t le(const std::string& b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

struct Shape {
  uint32_t count = 0, whole = 0;
  bool ends_in_mark = false;  // the file ends in 1Ah right after `count` records
};

Shape shape_of(const std::string& b) {
  Shape s;
  if (b.size() < 12) return s;
  const uint32_t header = le(b, 8, 2), record = le(b, 10, 2);
  s.count = le(b, 4, 4);
  s.whole = static_cast<uint32_t>((b.size() - header) / record);
  s.ends_in_mark = b.size() == header + uint64_t{s.count} * record + 1 && b.back() == '\x1A';
  return s;
}

// The record count of a record file's header (its first 8 bytes are enough).
uint32_t header_count(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(8, '\0');
  if (!in.read(head.data(), 8)) return 0;
  return le(head, 4, 4);
}

class Package {
 public:
  Package() {
    run({"{F10}"});  // the first run makes the home
    fs::remove(samples() / "ORDERS.ASC");
    std::ofstream out(samples() / "BIG.ASC", std::ios::binary);
    out << "NAME,NOTE\r\n";
    for (int i = 1; i <= kRows; ++i) out << "ROW" << 100000 + i << "," << std::string(180, 'n') << "\r\n";
  }

  fs::path samples() const { return dir_.path() / "home" / "C" / "KORVAN" / "SAMPLE"; }
  fs::path database() const { return samples() / "BIG.DBF"; }
  fs::path screens() const { return dir_.path() / "screens"; }

  std::vector<std::string> args(const std::string& keys, bool snapshots = true) const {
    const fs::path file = dir_.path() / "keys";
    std::ofstream(file) << keys;
    fs::remove_all(screens());
    std::vector<std::string> a = {
        "--home",  (dir_.path() / "home").string(), "--keys", file.string(), "--date", "2026-03-04", "--time",
        "10:00:00"};
    if (snapshots) a.insert(a.end(), {"--screens", screens().string()});
    return a;
  }
  // A run in this process; its exit status.
  int run(const std::string& keys) const {
    std::ostringstream out, err;
    return run_korvane(args(keys), out, err);
  }
  // A run in a child process.
  pid_t start(const std::string& keys, bool snapshots = true) const {
    const std::vector<std::string> a = args(keys, snapshots);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::ostringstream out, err;
      ::_exit(run_korvane(a, out, err));
    }
    return pid;
  }
  // The text of every snapshot of the last run.
  std::string screens_text() const {
    std::string all;
    if (!fs::exists(screens())) return all;
    for (const auto& entry : fs::directory_iterator(screens())) all += file_bytes(entry.path());
    return all;
  }

 private:
  test::TempDir dir_;
};

bool wait_until(const std::function<bool()>& done) {
  for (auto until = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

int end_with(pid_t pid, int signal_number) {
  ::kill(pid, signal_number);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

bool growing_past(const fs::path& file, uintmax_t bytes) {
  std::error_code error;
  return fs::file_size(file, error) > bytes && !error;
}

TEST(KilledImport, DuringTheTransferTheCountIsBehindAndTheMenuOffersTheRest) {
  Package p;
  const pid_t child = p.start(kImportKeys);
  ASSERT_TRUE(wait_until([&] { return growing_past(p.database(), 2'000'000); }));
  const int status = end_with(child, SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string killed = file_bytes(p.database());
  const Shape left = shape_of(killed);
  ASSERT_LT(left.whole, static_cast<uint32_t>(kRows)) << "the transfer ended before the kill";
  EXPECT_LE(left.count, left.whole);
  EXPECT_GT(left.count, 0u);  // written behind the records while they were added

  if (left.count < left.whole) {
    // N keeps the file as it is; Y takes the whole records in.
    EXPECT_EQ(p.run("{F10}S{Enter}NQ"), kExitDos);
    EXPECT_NE(p.screens_text().find("BIG.DBF holds " + std::to_string(left.whole - left.count) +
                                    " records its header does not count"),
              std::string::npos);
    EXPECT_EQ(file_bytes(p.database()), killed);
    // The quit wrote the site file with BIG as the current database: the offer comes at the start.
    EXPECT_EQ(p.run("{F10}YQ"), kExitDos);
    EXPECT_NE(p.screens_text().find(std::to_string(left.whole - left.count) + " records recovered in BIG.DBF"),
              std::string::npos);
  }
  const Shape mended = shape_of(file_bytes(p.database()));
  EXPECT_EQ(mended.count, left.whole);
  EXPECT_TRUE(mended.ends_in_mark);
  EXPECT_EQ(file_bytes(p.database()).substr(0, 4), killed.substr(0, 4));
  KV_REQUIRE_PEER(test::Peer::kDbfread);
  const test::RunResult dump = test::peer_dump(test::Peer::kDbfread, p.database());
  ASSERT_EQ(dump.exit_code, 0);
  const std::vector<std::string> active = test::lines_with(dump.output, 'A');
  ASSERT_EQ(active.size(), mended.count);
  EXPECT_NE(active.back().find("ROW" + std::to_string(100000 + mended.count)), std::string::npos) << active.back();
}

TEST(KilledImport, AtTransferCompleteEveryRecordIsCounted) {
  Package p;
  // At "Transfer Complete" keys other than Enter are ignored: they keep the child there while the
  // test finds the count on disk and kills it (no snapshots, so the keys go by quickly).
  const std::string keys = std::string(kImportKeys).substr(0, std::string(kImportKeys).rfind("{Enter}"));
  const pid_t child = p.start(keys + std::string(3'000'000, 'x'), false);
  ASSERT_TRUE(wait_until([&] { return header_count(p.database()) == kRows; }));
  ASSERT_TRUE(WIFSIGNALED(end_with(child, SIGKILL)));
  const Shape left = shape_of(file_bytes(p.database()));
  EXPECT_EQ(left.count, static_cast<uint32_t>(kRows));
  EXPECT_TRUE(left.ends_in_mark);
  EXPECT_EQ(p.run("{F10}S{Enter}Q"), kExitDos);
  EXPECT_EQ(p.screens_text().find("its header does not count"), std::string::npos);
  EXPECT_NE(p.screens_text().find("Records       : 65535"), std::string::npos);
}

TEST(StoppedImport, SignalsEndTheHeadlessRunWithEveryRecordWrittenAndCounted) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    Package p;
    const pid_t child = p.start(kImportKeys);
    ASSERT_TRUE(wait_until([&] { return growing_past(p.database(), 2'000'000); }));
    const int status = end_with(child, signal_number);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitFailure);
    const Shape left = shape_of(file_bytes(p.database()));
    EXPECT_LT(left.count, static_cast<uint32_t>(kRows));
    EXPECT_EQ(left.count, left.whole);
    EXPECT_TRUE(left.ends_in_mark);
  }
}

}  // namespace
}  // namespace kv::host
