// Handle services at their edges: create, open, read, write, seek, close, devices, file times,
// the handle limit and a disk that fills up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>

#include <tuple>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace dos = pc::dos;

// Exercises DOS file handles on a temporary PC whose drive C: is a host folder. Most tests prepare
// a file through created() or directly on the host, act on it through DOS calls, and then compare
// the host file or the returned count and error. Closing a written handle matters for the checks
// that follow, since it frees the slot and stamps the file. Tests that need typed keys, a limited
// capacity or a program of their own build a separate PC instead of using the fixture.
class DosFiles : public ::testing::Test {
 protected:
  pc::Machine& m() { return pc_.machine(); }
  std::filesystem::path c() const { return pc_.folder('C'); }
  // Returns an open handle positioned after the text; the caller closes it. Failures are reported
  // with EXPECT because ASSERT needs a function that returns void.
  uint16_t created(const std::string& name, const std::string& text = "") {
    dos::Result made = dos::create(m(), name);
    EXPECT_TRUE(made.ok()) << name << " error " << int{made.error};
    if (!text.empty()) {
      EXPECT_EQ(dos_write_text(m(), made.value, text).value, text.size());
    }
    return made.value;
  }
  TempPc pc_;
};

TEST_F(DosFiles, CreateWriteCloseThenReadBackWithShortReadAtEnd) {
  dos::close(m(), created("C:\\data.dbf", "hello"));
  EXPECT_EQ(read_host_file(c() / "DATA.DBF"), "hello");
  dos::Result opened = dos::open(m(), "DATA.DBF", dos::kReadOnly);
  ASSERT_TRUE(opened.ok());
  uint8_t buffer[100];
  EXPECT_EQ(dos::read(m(), opened.value, std::span<uint8_t>(buffer, 100)).value, 5);
  // Reading at the end of the file is no error: the call succeeds with a count of 0.
  dos::Result at_end = dos::read(m(), opened.value, std::span<uint8_t>(buffer, 100));
  EXPECT_TRUE(at_end.ok());
  EXPECT_EQ(at_end.value, 0);
  EXPECT_TRUE(dos::close(m(), opened.value).ok());
}

// A host buffer larger than one DOS call can report moves FFFFh bytes, and the count says so: the
// next read goes on at the byte after them.
TEST_F(DosFiles, ABufferOf64KiBMovesWhatTheCountReports) {
  // Longer than FFFFh bytes, so the end of the file does not limit the first read.
  std::string bytes(70000, '\0');
  // 251 does not divide 256 or 65536, so a read that goes on at the wrong place by such a step
  // meets a different byte.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  // The temporary stream is closed at the end of the statement, so the data is on disk before DOS
  // opens the file.
  std::ofstream(c() / "BIG.DAT", std::ios::binary) << bytes;
  dos::Result opened = dos::open(m(), "C:\\BIG.DAT", dos::kReadOnly);
  ASSERT_TRUE(opened.ok());
  std::vector<uint8_t> buffer(65536);
  EXPECT_EQ(dos::read(m(), opened.value, buffer).value, 0xFFFF);
  std::vector<uint8_t> next(1);
  ASSERT_EQ(dos::read(m(), opened.value, next).value, 1);
  // 65535 = 261 * 251 + 24, so the byte is 24; had the first read moved 65536 bytes, it would be
  // 25.
  EXPECT_EQ(next[0], static_cast<uint8_t>(0xFFFF % 251));
  dos::close(m(), opened.value);
}

TEST_F(DosFiles, CreateTruncatesAnExistingFileUnderItsHostNameAndNamesNewOnesInUpperCase) {
  write_host_file(c() / "old.txt", "old content");
  // The name is matched without regard to case, and the existing host file is emptied and reused
  // instead of a second one being made.
  dos::close(m(), created("Old.Txt", "new"));
  EXPECT_EQ(read_host_file(c() / "old.txt"), "new");
  // Relies on a host file system that tells upper from lower case.
  EXPECT_FALSE(std::filesystem::exists(c() / "OLD.TXT"));
  dos::close(m(), created("fresh.txt"));
  EXPECT_TRUE(std::filesystem::exists(c() / "FRESH.TXT"));
}

TEST_F(DosFiles, OpenAndCreateErrors) {
  write_host_file(c() / "FILE.TXT", "x");
  std::filesystem::create_directory(c() / "SUB");
  write_host_file(c() / "RO.TXT", "r");
  // Without the owner's write permission the host file acts as read-only for DOS: reading works,
  // but writing and creating over it give error 5.
  std::filesystem::permissions(c() / "RO.TXT", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // A missing file is error 2 and a missing directory on the way to it 3. Access code 3 does not
  // exist and gives 12, and a wildcard in the name counts as a file not found.
  struct Case {
    std::string name;
    uint8_t access;
    uint8_t error;
  } cases[] = {
      {"MISSING.TXT", 0, 2}, {"NODIR\\FILE.TXT", 0, 3}, {"SUB", 0, 5},         {"FILE.TXT", 3, 12},
      {"RO.TXT", 2, 5},      {"RO.TXT", 0, 0},          {"Q:FILE.TXT", 0, 15}, {"A*.TXT", 0, 2},
  };
  for (const Case& test : cases) {
    dos::Result opened = dos::open(m(), test.name, test.access);
    EXPECT_EQ(opened.error, test.error) << test.name << " access " << int{test.access};
    if (opened.ok()) dos::close(m(), opened.value);
  }
  EXPECT_EQ(dos::create(m(), "NODIR\\NEW.TXT").error, 3);
  EXPECT_EQ(dos::create(m(), "SUB").error, 5);
  EXPECT_EQ(dos::create(m(), "RO.TXT").error, 5);
  // Attribute 10h marks a directory, which this call cannot create.
  EXPECT_EQ(dos::create(m(), "NEW.TXT", 0x10).error, 5);
}

TEST_F(DosFiles, AccessCodesLimitReadsAndWrites) {
  dos::close(m(), created("FILE.TXT", "abc"));
  uint8_t buffer[4] = {'x', 'y', 'z', 'w'};
  dos::Result reader = dos::open(m(), "FILE.TXT", dos::kReadOnly);
  EXPECT_EQ(dos::write(m(), reader.value, std::span<const uint8_t>(buffer, 1)).error, 5);
  dos::Result writer = dos::open(m(), "FILE.TXT", dos::kWriteOnly);
  EXPECT_EQ(dos::read(m(), writer.value, std::span<uint8_t>(buffer, 1)).error, 5);
  // The refused read left the buffer alone, so its first byte is still 'x'. Opening for writing
  // does not truncate, hence "xbc" at the end.
  EXPECT_EQ(dos::write(m(), writer.value, std::span<const uint8_t>(buffer, 1)).value, 1);
  dos::close(m(), reader.value);
  dos::close(m(), writer.value);
  EXPECT_EQ(read_host_file(c() / "FILE.TXT"), "xbc");
}

TEST_F(DosFiles, WriteOfZeroBytesCutsOrExtendsTheFileToThePosition) {
  uint16_t handle = created("FILE.TXT", "0123456789");
  ASSERT_EQ(dos::seek(m(), handle, 4, dos::kFromStart).position, 4u);
  // No bytes are fetched for a count of 0, so the null pointer does no harm. The write sets the
  // file's length to the position: ten bytes become four.
  EXPECT_EQ(dos::write(m(), handle, pc::FarPtr{}, 0).value, 0);
  EXPECT_EQ(std::filesystem::file_size(c() / "FILE.TXT"), 4u);
  // Seeking past the end leaves the length alone; the empty write below is what extends the file,
  // and the gap reads as zeros.
  ASSERT_EQ(dos::seek(m(), handle, 8, dos::kFromStart).position, 8u);
  dos::Result extended = dos::write(m(), handle, pc::FarPtr{}, 0);
  EXPECT_TRUE(extended.ok());
  dos::close(m(), handle);
  // The length is given because the expected text contains zero bytes, at which a plain literal
  // would stop.
  EXPECT_EQ(read_host_file(c() / "FILE.TXT"), std::string("0123\0\0\0\0", 8));
}

TEST_F(DosFiles, SeekModesAndASeekBeforeTheStartWrapsWithoutError) {
  uint16_t handle = created("FILE.TXT", "0123456789");
  // The rows build on each other, as a seek from the current position starts where the row before
  // ended: 3, then 3 + 2 = 5, then 5 - 1 = 4. From the end of the ten bytes, -20 gives -10, which
  // is FFFFFFF6h in 32 bits.
  struct Case {
    int32_t offset;
    uint8_t mode;
    uint32_t position;
  } cases[] = {
      {3, dos::kFromStart, 3},
      {2, dos::kFromCurrent, 5},
      {-1, dos::kFromCurrent, 4},
      {-2, dos::kFromEnd, 8},
      {5, dos::kFromEnd, 15},
      {-1, dos::kFromStart, 0xFFFFFFFFu},
      {-20, dos::kFromEnd, 0xFFFFFFF6u},
  };
  for (const Case& test : cases) {
    dos::SeekResult moved = dos::seek(m(), handle, test.offset, test.mode);
    EXPECT_TRUE(moved.ok());
    EXPECT_EQ(moved.position, test.position) << test.offset << " mode " << int{test.mode};
  }
  // Before the start: nothing to read, nothing written, and the file stays as it was.
  uint8_t buffer[4] = {'a', 'b', 'c', 'd'};
  // The last row of the table left the position at FFFFFFF6h, and both the read and the write
  // start from there.
  dos::Result got = dos::read(m(), handle, std::span<uint8_t>(buffer, 4));
  EXPECT_TRUE(got.ok());
  EXPECT_EQ(got.value, 0);
  dos::Result put = dos::write(m(), handle, std::span<const uint8_t>(buffer, 4));
  EXPECT_TRUE(put.ok());
  EXPECT_EQ(put.value, 0);
  EXPECT_EQ(dos::seek(m(), handle, 0, 3).error, 1);
  dos::close(m(), handle);
  EXPECT_EQ(read_host_file(c() / "FILE.TXT"), "0123456789");
}

TEST_F(DosFiles, InvalidHandlesAreError6) {
  uint8_t byte = 0;
  // 7 is within the table but not open, 20 is the first number beyond it, and 300 does not even
  // fit in a byte.
  for (uint16_t handle : std::initializer_list<uint16_t>{7, 20, 300}) {
    EXPECT_EQ(dos::read(m(), handle, std::span<uint8_t>(&byte, 1)).error, 6) << handle;
    EXPECT_EQ(dos::write(m(), handle, std::span<const uint8_t>(&byte, 1)).error, 6) << handle;
    EXPECT_EQ(dos::seek(m(), handle, 0, 0).error, 6) << handle;
    EXPECT_EQ(dos::close(m(), handle).error, 6) << handle;
  }
}

TEST_F(DosFiles, EachProcessHasTwentyHandlesOfWhichFiveAreTheDevices) {
  dos::close(m(), created("FILE.TXT"));
  std::vector<uint16_t> handles;
  // Twenty slots less the five taken by the devices leave fifteen, numbered 5 to 19.
  for (int i = 0; i < 15; ++i) {
    dos::Result opened = dos::open(m(), "FILE.TXT", dos::kReadOnly);
    ASSERT_TRUE(opened.ok()) << i;
    handles.push_back(opened.value);
  }
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(dos::open(m(), "FILE.TXT", dos::kReadOnly).error, 4);
  EXPECT_EQ(dos::create(m(), "OTHER.TXT").error, 4);
  // The handle limit must be noticed before the host file is made, or the refused call would leave
  // an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(c() / "OTHER.TXT"));
  dos::close(m(), 9);
  // A new handle takes the lowest free number, here the one just closed.
  EXPECT_EQ(dos::open(m(), "FILE.TXT", dos::kReadOnly).value, 9);
}

TEST_F(DosFiles, DeviceNamesWorkAsFiles) {
  const char* devices[] = {"NUL", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : devices) {
    // An extension or a path does not turn a device into a file, not even a path through a
    // directory that does not exist.
    for (const std::string& name :
         {std::string(device), std::string(device) + ".TXT", "C:\\ANY\\" + std::string(device)}) {
      for (bool create : {false, true}) {
        dos::Result opened = create ? dos::create(m(), name) : dos::open(m(), name, dos::kReadWrite);
        ASSERT_TRUE(opened.ok()) << name;
        // The full count is reported although the text goes nowhere, so a program sees a
        // successful write.
        EXPECT_EQ(dos_write_text(m(), opened.value, "discarded").value, 9) << name;
        uint8_t byte = 0;
        EXPECT_EQ(dos::read(m(), opened.value, std::span<uint8_t>(&byte, 1)).value, 0) << name;
        dos::close(m(), opened.value);
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(c())) << device << " became a file";
  }
  // Names that only start like a device are files.
  for (const char* name : {"LPT4", "COM5", "LPT1X", "CLOCK"}) {
    dos::Result made = dos::create(m(), name);
    ASSERT_TRUE(made.ok()) << name;
    dos::close(m(), made.value);
    EXPECT_TRUE(std::filesystem::exists(c() / name)) << name;
  }
  dos::Result console = dos::create(m(), "CON");
  ASSERT_TRUE(console.ok());
  dos_write_text(m(), console.value, "AB");
  // Handle 1 is standard output. It shares the cursor with the CON handle, so the C follows AB on
  // the same row.
  dos_write_text(m(), 1, "C\r\nD");
  EXPECT_EQ(screen_row(m(), 0), "ABC");
  EXPECT_EQ(screen_row(m(), 1), "D");
  EXPECT_FALSE(std::filesystem::exists(c() / "CON"));
}

// DOS's file position has 32 bits: a host file of 4 GiB or more is refused when it is opened (a
// sparse file, so no disk space is used), one byte less still opens.
TEST_F(DosFiles, HostFilesBeyondTheReachOfA32BitPositionAreRefused) {
  // The highest 32-bit position, FFFFFFFFh, is the end of a file of 2^32 - 1 bytes; one byte more
  // and the end could not be expressed.
  for (const auto& [name, size, opens] :
       {std::tuple{"HUGE.ASC", uint64_t{1} << 32, false}, std::tuple{"EDGE.ASC", (uint64_t{1} << 32) - 1, true}}) {
    std::ofstream(c() / name).close();
    // Growing the empty file by its size alone writes no data, which is what keeps it sparse.
    std::filesystem::resize_file(c() / name, size);
    dos::Result opened = dos::open(m(), name, dos::kReadOnly);
    EXPECT_EQ(opened.ok(), opens) << name;
    if (!opens) {
      EXPECT_EQ(opened.error, pc::dos_error::kInvalidData) << name;
    }
    if (opened.ok()) dos::close(m(), opened.value);
  }
}

TEST(DosConsole, ReadingConsoleHandleGivesATypedLineWithItsLineEnd) {
  // The backspace takes back the b, and Enter is delivered as CR and LF, so the program gets four
  // bytes.
  ScriptedKeys keys("ab\bc\r");
  TempPcOptions options;
  options.front_end = &keys;
  TempPc pc(options);
  uint8_t buffer[16] = {};
  dos::Result first = dos::read(pc.machine(), 0, std::span<uint8_t>(buffer, 2));
  EXPECT_EQ(first.value, 2);
  // The first read took two of the four bytes; the rest of the line is kept for this one, and no
  // further keys are needed.
  dos::Result rest = dos::read(pc.machine(), 0, std::span<uint8_t>(buffer + 2, 14));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), first.value + rest.value), "ac\r\n");
  EXPECT_EQ(screen_row(pc.machine(), 0), "ac");
}

TEST_F(DosFiles, ClosingAWrittenFileStampsItWithTheDosClockOrThe57hTime) {
  // Closed after writing, which gives the file the date of the DOS clock instead of the host's.
  uint16_t handle = created("NEW.TXT", "x");
  dos::close(m(), handle);
  write_host_file(c() / "OLD.TXT", "y");
  dos::Result opened = dos::open(m(), "NEW.TXT", dos::kReadOnly);
  uint16_t date = 0, time = 0;
  ASSERT_TRUE(dos::get_file_time(m(), opened.value, date, time).ok());
  // The test clock starts on 2026-12-23 at 10:30 (hour 10, minute 30).
  EXPECT_EQ(date, ((2026 - 1980) << 9) | (12 << 5) | 23);
  // The hour is in the top five bits and the minutes in the six below. The seconds are not
  // compared.
  EXPECT_EQ(time >> 11, 10);
  EXPECT_EQ((time >> 5) & 63, 30);
  dos::close(m(), opened.value);

  dos::Result old = dos::open(m(), "OLD.TXT", dos::kReadWrite);
  // Packed as DOS keeps them: 2 April 1991, 13:45:20, with the seconds stored in steps of two, so
  // 10 stands for 20.
  uint16_t given_date = ((1991 - 1980) << 9) | (4 << 5) | 2, given_time = (13 << 11) | (45 << 5) | 10;
  ASSERT_TRUE(dos::set_file_time(m(), old.value, given_date, given_time).ok());
  // Writing after the time was set would normally bring a new stamp at close; the time given by
  // the program has to win.
  dos_write_text(m(), old.value, "z");
  ASSERT_TRUE(dos::get_file_time(m(), old.value, date, time).ok());
  EXPECT_EQ(date, given_date);
  dos::close(m(), old.value);
  dos::Result again = dos::open(m(), "OLD.TXT", dos::kReadOnly);
  ASSERT_TRUE(dos::get_file_time(m(), again.value, date, time).ok());
  EXPECT_EQ(date, given_date);
  EXPECT_EQ(time, given_time);
  dos::close(m(), again.value);
}

TEST(DosCapacity, WritesBeyondTheCapacityAreShortAndFreeSpaceShowsWhatIsLeft) {
  TempPcOptions options;
  // 2048 bytes make four clusters of 512. The old file takes one of them, so three are free.
  options.configure = [](pc::MachineConfig& config) { config.drives[0].capacity_bytes = 2048; };
  TempPc pc(options);
  pc::Machine& m = pc.machine();
  write_host_file(pc.folder('C') / "OLD.DAT", std::string(512, 'o'));
  dos::FreeSpace space = dos::free_space(m, 0);
  EXPECT_EQ(space.bytes_per_sector, 512);
  EXPECT_EQ(space.sectors_per_cluster, 1);
  EXPECT_EQ(space.total_clusters, 4);
  EXPECT_EQ(space.free_clusters, 3);

  dos::Result made = dos::create(m, "FULL.DAT");
  EXPECT_EQ(dos_write_text(m, made.value, std::string(1000, 'a')).value, 1000);
  // A full disk is no error in DOS: of the 1536 free bytes 1000 are used, so this write moves 536
  // and reports success. Callers must compare the count.
  dos::Result short_write = dos_write_text(m, made.value, std::string(1000, 'b'));
  EXPECT_TRUE(short_write.ok());
  EXPECT_EQ(short_write.value, 536);
  dos::Result no_room = dos_write_text(m, made.value, "c");
  EXPECT_TRUE(no_room.ok());
  EXPECT_EQ(no_room.value, 0);
  EXPECT_EQ(dos::free_space(m, 3).free_clusters, 0);
  // Overwriting inside the file needs no room.
  dos::seek(m, made.value, 0, dos::kFromStart);
  EXPECT_EQ(dos_write_text(m, made.value, "overwrite").value, 9);
  dos::close(m, made.value);
  // 1000 + 536 bytes; overwriting the start added nothing.
  EXPECT_EQ(std::filesystem::file_size(pc.folder('C') / "FULL.DAT"), 1536u);
  ASSERT_TRUE(dos::remove(m, "OLD.DAT").ok());
  // Deleting the 512-byte file gives back its one cluster.
  EXPECT_EQ(dos::free_space(m, 0).free_clusters, 1);
}

TEST(DosFreeSpace, HostDisksFitSixteenBitNumbersAndBadDrivesGiveFFFF) {
  TempPc pc;
  dos::FreeSpace space = dos::free_space(pc.machine(), 0);
  EXPECT_EQ(space.bytes_per_sector, 512);
  EXPECT_GE(space.sectors_per_cluster, 1);
  // 64 sectors of 512 bytes are 32 KiB. Free and total clusters have to fit in 16 bits whatever
  // the size of the host's disk, so the figures are not compared with the real ones.
  EXPECT_LE(space.sectors_per_cluster, 64);
  EXPECT_LE(space.free_clusters, space.total_clusters);
  EXPECT_GT(space.total_clusters, 0);
  // 5 means E:, which has no folder here; FFFFh marks the failure.
  EXPECT_EQ(dos::free_space(pc.machine(), 5).sectors_per_cluster, 0xFFFF);
}

TEST(DosProgramEnd, FilesAProgramLeavesOpenAreClosedWhenItEnds) {
  TempPc pc;
  pc::Machine& m = pc.machine();
  uint16_t child_handle = 0;
  // The program returns without closing its handle and passes the number out, so that the test can
  // try it afterwards.
  pc.programs().add(pc::ProgramInfo{"LEAKY", 0x100, [&](pc::ProgramContext& context) {
                                      dos::Result made = dos::create(context.pc, "LEFT.TXT");
                                      child_handle = made.value;
                                      dos_write_text(context.pc, made.value, "left open");
                                    }});
  write_host_file(pc.folder('C') / "LEAKY.EXE", pc::program_file_text("LEAKY"));
  ASSERT_EQ(m.loader().exec("C:\\LEAKY.EXE", ""), 0);
  // The first number after the five devices, in the program's own table.
  EXPECT_EQ(child_handle, 5);
  struct stat info {};
  // The host's time stamp is read directly, because opening the file through DOS would not show
  // when it was stamped.
  ASSERT_EQ(::stat((pc.folder('C') / "LEFT.TXT").c_str(), &info), 0);
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 2026);  // stamped by the close at program end
  // The handle belonged to the program, not to the DOS prompt.
  EXPECT_EQ(dos::close(m, child_handle).error, 6);
}

}  // namespace
}  // namespace kv::test
