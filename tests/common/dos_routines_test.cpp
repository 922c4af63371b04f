// DOS routines: directories, the FCB search, copying, free space, and their critical-error handler.
#include "common/dos_routines.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <set>

#include "platform/dos_calls.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;
using test::RigOptions;

// Each test builds a small PC over host folders, calls one routine and checks its result against
// the host's files or the machine's state. This helper and read_host_file work on the host side,
// so the files are prepared and compared without the routines under test. Failures are produced by
// removing a drive's folder, protecting a drive or limiting its size. After a disk error the tests
// also compare interrupt vector 24h with its earlier value, because a routine that installs its
// own critical-error handler must put the old one back.
void write_host_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_host_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers DOS 36h itself for drive C: with the given numbers; every other call goes on to DOS.
class FakeFreeSpace {
 public:
  // The old vector is saved before the stub replaces it, since other DOS calls are passed on
  // through it. The stub keeps a pointer to this object, so the object must stay in place while
  // the vector points there, and the machine must outlive it.
  FakeFreeSpace(pc::Machine& pc, uint16_t sectors_per_cluster, uint16_t free_clusters, uint16_t bytes_per_sector)
      : pc_(pc), previous_(pc.interrupts().vector(0x21)) {
    pc::FarPtr stub = pc.kernel_stub();
    pc.interrupts().attach(stub, [=, this](pc::Regs& r) {
      // DOS counts drives from 1 here, so 3 is C:. It returns the sectors per cluster in AX, the
      // free clusters in BX, the bytes per sector in CX and the total clusters in DX.
      if (r.ah() == 0x36 && r.dl() == 3) {
        r.ax = sectors_per_cluster;
        r.bx = free_clusters;
        r.cx = bytes_per_sector;
        r.dx = 1000;
        return;
      }
      pc_.interrupts().call(previous_, r);
    });
    pc.interrupts().set_vector(0x21, stub);
  }
  ~FakeFreeSpace() { pc_.interrupts().set_vector(0x21, previous_); }

 private:
  pc::Machine& pc_;
  pc::FarPtr previous_;
};

// A machine whose drive D: folder has gone: DOS treats D: as a drive that is not ready, and the
// default critical-error handler would ask the user (who has no keys here).
struct NotReadyDrive {
  NotReadyDrive() : rig("", RigOptions{false, {'C', 'D'}}) { std::filesystem::remove_all(rig.temp().folder('D')); }
  ConsoleRig rig;
};

TEST(DiskFreeText, RightAlignsTheFreeBytesInTenCharacters) {
  struct Case {
    uint16_t sectors, clusters, bytes;
    const char* text;
  } cases[] = {
      {20, 16667, 3, "   1000020"},  // one million and twenty
      {4, 100, 512, "    204800"},
      {64, 65535, 65535, "4294967295"},  // beyond 32 bits
      {1, 0, 512, "         0"},
  };
  for (const Case& c : cases) {
    ConsoleRig rig;
    // Declared after the rig, so it is destroyed first and can still restore the vector.
    FakeFreeSpace fake(rig.pc(), c.sectors, c.clusters, c.bytes);
    EXPECT_EQ(disk_free_text(rig.pc(), 3), c.text);
  }
}

TEST(DiskFreeText, InvalidOrNotReadyDriveGivesAnEmptyText) {
  ConsoleRig rig;
  EXPECT_EQ(disk_free_text(rig.pc(), 20), "");
  NotReadyDrive d;
  const pc::FarPtr handler = d.rig.pc().interrupts().vector(0x24);
  EXPECT_EQ(disk_free_text(d.rig.pc(), 4), "");
  EXPECT_EQ(d.rig.pc().interrupts().vector(0x24), handler);
  // Drive C: must still answer after the error on D:.
  EXPECT_NE(disk_free_text(d.rig.pc(), 3), "");
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SALES.DBF", "STOCK.DBF", "README.TXT", "KVIMPORT.S2A", "KVIMPORT.S2C"}) {
      write_host_file(rig.temp().folder('C') / name, "x");
    }
  }

  // Names ("NAME.EXT" with the blanks of the entry) of every match of one search.
  std::multiset<std::string> list(const std::string& pattern) {
    std::multiset<std::string> names;
    // The fixture holds five files, so ten rounds are enough for any pattern here, and a search
    // that fails to end cannot hang the test.
    for (int i = 0; i < 10; ++i) {
      find_file(rig.pc(), search, pattern, entry);
      // Byte 0 is the drive number and the name starts at byte 1; a blank there means that there
      // are no more matches.
      if (entry[1] == ' ') break;
      names.insert(entry.substr(1, 8) + "." + entry.substr(9, 3));
    }
    return names;
  }

  ConsoleRig rig;
  // One search spans several calls of find_file, so its state must be kept between them.
  FileSearch search;
  std::string entry;
};

TEST_F(FindFileTest, PatternsFindTheirFiles) {
  struct Case {
    const char* pattern;
    std::multiset<std::string> names;
  } cases[] = {
      {"C:*.DBF", {"SALES   .DBF", "STOCK   .DBF"}},
      {"C:KVIMPORT.S2?", {"KVIMPORT.S2A", "KVIMPORT.S2C"}},
      {"c:s*.*", {"SALES   .DBF", "STOCK   .DBF"}},
      {"C:????????.TXT", {"README  .TXT"}},
      {"C:NOTHING.XYZ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list(c.pattern), c.names) << c.pattern;
    EXPECT_FALSE(search.under_way) << c.pattern;
  }
}

TEST_F(FindFileTest, EntryHoldsTheDirectoryEntryAndTheNextSearchStartsAfresh) {
  find_file(rig.pc(), search, "C:README.TXT", entry);
  ASSERT_EQ(entry.size(), kFoundEntrySize);
  EXPECT_EQ(entry[0], 3);  // drive C:
  EXPECT_EQ(entry.substr(1, 11), "README  TXT");
  // The directory entry starts at byte 1, so its attribute at offset 11 is found at 12 and the low
  // byte of its size at 29.
  EXPECT_EQ(static_cast<uint8_t>(entry[12]) & 0x10, 0);  // not a directory
  EXPECT_EQ(static_cast<uint8_t>(entry[29]), 1);         // size 1
  EXPECT_TRUE(search.under_way);
  // The same call continues the search under way and finds nothing more, which fills the entry
  // with blanks and ends it; the third call then begins a new one.
  find_file(rig.pc(), search, "C:README.TXT", entry);
  EXPECT_EQ(entry, std::string(kFoundEntrySize, ' '));
  EXPECT_FALSE(search.under_way);
  find_file(rig.pc(), search, "C:README.TXT", entry);
  EXPECT_EQ(entry.substr(1, 11), "README  TXT");
}

TEST_F(FindFileTest, EmptyPatternDoesNothing) {
  entry = "unchanged";
  find_file(rig.pc(), search, "", entry);
  EXPECT_EQ(entry, "unchanged");
  EXPECT_FALSE(search.under_way);
}

TEST(FindFile, DiskErrorEndsTheSearchWithCode255AndNoQuestion) {
  NotReadyDrive d;
  const pc::FarPtr handler = d.rig.pc().interrupts().vector(0x24);
  FileSearch search;
  std::string entry;
  find_file(d.rig.pc(), search, "D:*.*", entry);
  // Code 255 takes the place of the first letter of the name, so a disk error can be told from the
  // blank of a finished search.
  EXPECT_EQ(static_cast<uint8_t>(entry[1]), 255);
  EXPECT_FALSE(search.under_way);
  EXPECT_EQ(d.rig.pc().interrupts().vector(0x24), handler);
}

class CopyFileTest : public ::testing::Test {
 protected:
  // The tests need different drives, so each calls this itself instead of relying on SetUp. A
  // failed assertion in here leaves just this function; the calling test goes on.
  void make(RigOptions options, const std::string& bytes) {
    rig = std::make_unique<ConsoleRig>("", options);
    write_host_file(rig->temp().folder('C') / "SOURCE.DAT", bytes);
    // An old time stamp that the copy must carry over: 1986-07-04 10:20:30 local time.
    std::tm when{};
    // Years count from 1900 and months from 0, so 86 and 6 mean July 1986.
    when.tm_year = 86;
    when.tm_mon = 6;
    when.tm_mday = 4;
    when.tm_hour = 10;
    when.tm_min = 20;
    // DOS keeps file times in steps of two seconds; an even number survives the copy unchanged.
    when.tm_sec = 30;
    when.tm_isdst = -1;
    const struct timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (rig->temp().folder('C') / "SOURCE.DAT").c_str(), times, 0), 0);
    // 100h paragraphs of 16 bytes are 4096 bytes, so a block size passed with this buffer must not
    // be larger.
    pc::dos::Result block = pc::dos::allocate(rig->pc(), 0x100);
    ASSERT_TRUE(block.ok());
    buffer = block.value;
  }
  std::unique_ptr<ConsoleRig> rig;
  uint16_t buffer = 0;
};

TEST_F(CopyFileTest, CopiesInBlocksAndKeepsTheSourceTime) {
  std::string bytes;
  // The cast keeps the low eight bits, and since 7 is odd all 256 byte values occur, among them
  // NUL and the end-of-text mark 1Ah. With blocks of 4096 the copy takes two full blocks and a
  // last one of 1808 bytes.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  make(RigOptions{}, bytes);
  EXPECT_EQ(copy_file(rig->pc(), "C:\\SOURCE.DAT", "C:\\TARGET.DAT", buffer, 4096), kCopyDone);
  EXPECT_EQ(read_host_file(rig->temp().folder('C') / "TARGET.DAT"), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(rig->temp().folder('C') / "TARGET.DAT"),
            std::filesystem::last_write_time(rig->temp().folder('C') / "SOURCE.DAT"));
}

TEST_F(CopyFileTest, FailuresGiveTheirStatus) {
  // The third member lists the write-protected drives, so D: can be reached but not written.
  make(RigOptions{false, {'C', 'D'}, {'D'}}, std::string(3000, 'w'));
  const pc::FarPtr handler = rig->pc().interrupts().vector(0x24);
  EXPECT_EQ(copy_file(rig->pc(), "C:\\SOURCE.DAT", "D:\\TARGET.DAT", buffer, 1024), kCopyDiskError);
  EXPECT_EQ(rig->pc().interrupts().vector(0x24), handler);
  EXPECT_EQ(copy_file(rig->pc(), "C:\\MISSING.DAT", "C:\\TARGET.DAT", buffer, 1024), 2);
  EXPECT_EQ(copy_file(rig->pc(), "C:\\SOURCE.DAT", "C:\\NODIR\\TARGET.DAT", buffer, 1024), 3);
  EXPECT_EQ(copy_file(rig->pc(), "C:\\SOURCE.DAT", "C:\\TARGET.DAT", buffer, 0), kCopyBadBlockSize);
  // Neither the missing source nor the block size of 0 may leave a target behind.
  EXPECT_FALSE(std::filesystem::exists(rig->temp().folder('C') / "TARGET.DAT"));
}

TEST(CopyFile, FullDiskGives99) {
  test::TempPcOptions options;
  options.drives = {'C', 'D'};
  options.configure = [](pc::MachineConfig& config) {
    for (pc::DriveSpec& d : config.drives) {
      if (d.letter == 'D') d.capacity_bytes = 2048;
    }
  };
  test::TempPc pc(options);
  write_host_file(pc.folder('C') / "BIG.DAT", std::string(5000, 'b'));
  pc::dos::Result block = pc::dos::allocate(pc.machine(), 0x100);
  ASSERT_TRUE(block.ok());
  // Two blocks of 1024 fill the 2048 bytes and the third finds no room. DOS reports this as a
  // short write, not as an error.
  EXPECT_EQ(copy_file(pc.machine(), "C:\\BIG.DAT", "D:\\BIG.DAT", block.value, 1024), kCopyDiskFull);
  // file_size throws for a missing file, so this line also expects the partly written target to be
  // there.
  EXPECT_LE(std::filesystem::file_size(pc.folder('D') / "BIG.DAT"), 2048u);
}

TEST(Directories, ChangeAndReadTheCurrentDirectory) {
  ConsoleRig rig;
  std::filesystem::create_directories(rig.temp().folder('C') / "DATA" / "SUB");
  std::string dir = "unchanged";
  EXPECT_EQ(get_directory(rig.pc(), 3, dir), 0);
  EXPECT_EQ(dir, "");
  // The 16 characters include a NUL after the 11 of the path; what follows it must be ignored.
  EXPECT_EQ(change_directory(rig.pc(), std::string("C:\\DATA\\SUB\0junk", 16)), 0);
  EXPECT_EQ(get_directory(rig.pc(), 3, dir), 0);
  EXPECT_EQ(dir, "DATA\\SUB");
  EXPECT_EQ(change_directory(rig.pc(), "C:\\NOPE"), 3);
  // Drive 20 does not exist; error 15 comes back and dir keeps its earlier text.
  EXPECT_EQ(get_directory(rig.pc(), 20, dir), 15);
  EXPECT_EQ(dir, "DATA\\SUB");
}

// The first byte is AH, the function number. Function 30h returns the version with the major
// number in AL and the minor in AH. Function 2Ah returns the year in CX, so CH is 7 and CL 234: 7
// * 256 + 234 = 2026.
TEST(DosCall, LoadsAndStoresTheByteRegisters) {
  ConsoleRig rig;
  ByteRegisters version{0x30, 0, 0, 0, 0, 0, 0, 0};
  dos_call(rig.pc(), version);
  EXPECT_EQ(version.al, 3);
  EXPECT_EQ(version.ah, 30);
  ByteRegisters date{0x2A, 0, 0, 0, 0, 0, 0, 0};
  dos_call(rig.pc(), date);
  EXPECT_EQ((date.ch << 8) | date.cl, 2026);
  EXPECT_EQ(date.dh, 12);
  EXPECT_EQ(date.dl, 23);
}

}  // namespace
}  // namespace kv::common
