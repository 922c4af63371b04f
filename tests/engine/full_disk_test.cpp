// A disk that fills up under the engine: what reached the disk stays a whole record file, what did
// not waits in the engine, and the same request made again after space was freed loses nothing.
// The disk is drive D: with a capacity; a filler file on it is what the user deletes to make room.
#include <gtest/gtest.h>

#include <thread>

#include "engine/record_file.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/peer_support.h"

namespace kv::test {
namespace {

using namespace kv::client;

constexpr uint32_t kRecordBytes = 100;  // C99 and the flag byte: 10 records to a 1024-byte buffer
constexpr uint32_t kHeaderBytes = 66;   // one field: 32 + 32 + 0Dh 00h

TempPcOptions disk_of(uint64_t bytes) {
  TempPcOptions options{{'C', 'D'}};
  options.configure = [bytes](pc::MachineConfig& c) {
    for (pc::DriveSpec& d : c.drives) {
      if (d.letter == 'D') d.capacity_bytes = bytes;
    }
  };
  return options;
}

std::string record_text(uint32_t n) {
  std::string text = "R" + std::to_string(n);
  text.resize(99, '.');
  return text;
}

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}

// The file is a whole record file: its size is the header, `count` records and the 1Ah marker, and
// the header says `count`; the records are R1, R2, ... in order.
void expect_whole_file(const std::string& bytes, uint32_t count) {
  ASSERT_EQ(bytes.size(), kHeaderBytes + count * kRecordBytes + 1);
  EXPECT_EQ(le32(bytes, 4), count);
  EXPECT_EQ(bytes.back(), '\x1A');
  for (uint32_t n = 1; n <= count; ++n) {
    ASSERT_EQ(bytes.substr(kHeaderBytes + (n - 1) * kRecordBytes, kRecordBytes), " " + record_text(n)) << n;
  }
}

class FullDisk : public ::testing::TestWithParam<uint32_t> {};

// The disk has room for 3 buffers of 10 records and `GetParam()` bytes more: the 4th flush is cut
// after that many bytes (plus the marker's byte it overwrites): inside a record, at a record's end
// (no byte left for the marker) or after nine whole records.
TEST_P(FullDisk, AppendsKeepWholeRecordsOnDiskAndTheRestForTheRetry) {
  const uint64_t filler = 4000;
  ResidentEngine e(disk_of(filler + kHeaderBytes + 1 + 3000 + GetParam()));
  e.write_host_bytes('D', "FILLER", std::string(filler, 'f'));
  ASSERT_EQ(e.create("D:\\FULL.DBF", {field("TEXT", 'C', 99)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "D:\\FULL.DBF");
  ASSERT_EQ(s, 0);
  uint32_t n = 1;
  for (; n <= 60; ++n) {
    e.put(e.record_buffer(0), record_text(n));
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
    if (s != 0) break;
  }
  ASSERT_EQ(s, 4);
  EXPECT_EQ(n, 40u);  // the record that filled the 4th buffer
  EXPECT_EQ(e.error_location(), 1206);
  EXPECT_EQ(e.error_code(), 0x171);
  EXPECT_EQ(e.dos_error(), 8);
  const uint32_t cut = GetParam() + 1;
  const uint32_t on_disk = 30 + (cut % kRecordBytes == 0 ? cut / kRecordBytes - 1 : cut / kRecordBytes);
  expect_whole_file(e.host_bytes('D', "FULL.DBF"), on_disk);
  // Every record that was accepted is still counted: on disk or waiting.
  uint16_t count = 0;
  GetRecordCount(e.pc(), s, 0, count);
  EXPECT_EQ(count, 39);
  // Closing on the full disk fails while records wait, and changes nothing on it.
  CloseDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, on_disk < 39 ? 4 : 0);
  expect_whole_file(e.host_bytes('D', "FULL.DBF"), on_disk);
  if (s == 0) OpenDataFile(e.pc(), s, 0, "D:\\FULL.DBF");

  std::filesystem::remove(e.host_file('D', "FILLER"));
  for (; n <= 60; ++n) {
    e.put(e.record_buffer(0), record_text(n));
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
    ASSERT_EQ(s, 0) << n;
  }
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  expect_whole_file(e.host_bytes('D', "FULL.DBF"), 60);
}

INSTANTIATE_TEST_SUITE_P(CutAfter, FullDisk, ::testing::Values(0u, 99u, 150u, 899u, 999u));

// A file whose close failed stays in its slot until the slot is given to another file; then it is
// let go without writing, so that nothing can later write its waiting records into a file of that
// name made anew, and its pool entry is free again.
TEST(FullDiskSlots, OpeningAnotherFileInTheSlotLetsGoOfOneThatCouldNotBeClosed) {
  ResidentEngine e(disk_of(4000 + kHeaderBytes + 1 + 1500));
  e.write_host_bytes('D', "FILLER", std::string(4000, 'f'));
  ASSERT_EQ(e.create("D:\\FULL.DBF", {field("TEXT", 'C', 99)}), 0);
  ASSERT_EQ(e.create("C:\\OTHER.DBF", {field("TEXT", 'C', 99)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "D:\\FULL.DBF");
  for (uint32_t n = 1; n <= 20 && s == 0; ++n) {
    e.put(e.record_buffer(0), record_text(n));
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
  }
  ASSERT_EQ(s, 4);
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 4);
  const std::string left = e.host_bytes('D', "FULL.DBF");
  OpenDataFile(e.pc(), s, 0, "C:\\OTHER.DBF");
  ASSERT_EQ(s, 0);
  int in_use = 0;
  for (const engine::DataFileControl& c : engine::resident_engine(e.pc())->records->entries) {
    if (c.buffer_state != engine::kEntryFree) ++in_use;
  }
  EXPECT_EQ(in_use, 1);
  std::filesystem::remove(e.host_file('D', "FILLER"));
  engine::close_all_engine_files(e.pc());
  EXPECT_EQ(e.host_bytes('D', "FULL.DBF"), left);
}

// A file left by a full disk is one that other programs read: every record counted is there.
TEST(FullDiskPeers, DbfreadReadsTheFileAFullDiskLeft) {
  KV_REQUIRE_PEER(Peer::kDbfread);
  ResidentEngine e(disk_of(kHeaderBytes + 1 + 1234));
  ASSERT_EQ(e.create("D:\\LEFT.DBF", {field("TEXT", 'C', 99)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "D:\\LEFT.DBF");
  for (uint32_t n = 1; n <= 20 && s == 0; ++n) {
    e.put(e.record_buffer(0), record_text(n));
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
  }
  ASSERT_EQ(s, 4);
  CloseDataFile(e.pc(), s, 0);
  RunResult dump = peer_dump(Peer::kDbfread, e.host_file('D', "LEFT.DBF"));
  ASSERT_EQ(dump.exit_code, 0) << dump.output;
  const std::vector<std::string> active = lines_with(dump.output, 'A');
  ASSERT_EQ(active.size(), 12u) << dump.output;
  EXPECT_NE(active.back().find("R12"), std::string::npos) << active.back();
}

// An insert in the middle needs room for the records it moves up: without it nothing moves, and the
// insert goes through once there is room.
TEST(FullDiskInserts, NoRoomForTheGapLeavesTheFileAsItWas) {
  ResidentEngine e(disk_of(8000));
  ASSERT_EQ(e.create("D:\\MID.DBF", {field("TEXT", 'C', 99)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "D:\\MID.DBF");
  for (uint32_t n = 1; n <= 30; ++n) {
    e.put(e.record_buffer(0), record_text(n));
    InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
  }
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  const std::string before = e.host_bytes('D', "MID.DBF");
  e.write_host_bytes('D', "FILLER", std::string(8000 - before.size() - 150, 'f'));
  OpenDataFile(e.pc(), s, 0, "D:\\MID.DBF");
  for (uint16_t n = 2; n <= 3; ++n) {
    e.put(e.record_buffer(0), "NEW" + std::to_string(n) + std::string(95, ' '));
    InsertRecord(e.pc(), s, 0, n);
    ASSERT_EQ(s, 0);
  }
  FlushDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.error_location(), 1214);
  EXPECT_EQ(e.host_bytes('D', "MID.DBF"), before);
  std::filesystem::remove(e.host_file('D', "FILLER"));
  FlushDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  CloseDataFile(e.pc(), s, 0);
  const std::string after = e.host_bytes('D', "MID.DBF");
  ASSERT_EQ(after.size(), before.size() + 2 * kRecordBytes);
  EXPECT_EQ(le32(after, 4), 32u);
  EXPECT_EQ(after.substr(kHeaderBytes + kRecordBytes, 5), " NEW2");
  EXPECT_EQ(after.substr(kHeaderBytes + 2 * kRecordBytes, 5), " NEW3");
  EXPECT_EQ(after.substr(kHeaderBytes + 3 * kRecordBytes, 4), " R2.");
}

// A file whose header cannot be written whole is not left behind: no empty file stands in the
// directory as if it were a database, an index or a memo file.
TEST(FullDiskCreates, AFailedCreateLeavesNoFile) {
  struct Case {
    const char* name;
    std::function<int16_t(ResidentEngine&)> create;
    uint16_t location;
  };
  const std::vector<Case> cases = {
      {"T.DBF", [](ResidentEngine& e) { return e.create("D:\\T.DBF", {field("A", 'C', 5)}); }, 108},
      {"T.NDX",
       [](ResidentEngine& e) {
         int16_t s = -1;
         CreateIndex(e.pc(), s, "D:\\T.NDX", "A", 5, 'C');
         return s;
       },
       1306},
      {"T.DBT",
       [](ResidentEngine& e) {
         int16_t s = -1;
         CreateMemoFile(e.pc(), s, "D:\\T.DBT");
         return s;
       },
       4002},
  };
  for (const Case& c : cases) {
    ResidentEngine e(disk_of(40));
    EXPECT_EQ(c.create(e), 4) << c.name;
    EXPECT_EQ(e.error_location(), c.location) << c.name;
    EXPECT_EQ(e.dos_error(), 8) << c.name;
    EXPECT_FALSE(std::filesystem::exists(e.host_file('D', c.name))) << c.name;
  }
}

// The header's count follows the records: a flush request writes it, and a long run of appends
// rewrites it at least every half second, so a process killed in the middle leaves a count that is
// at most that far behind.
TEST(HeaderCount, FollowsTheRecordsWithoutAClose) {
  ResidentEngine e;
  ASSERT_EQ(e.create("C:\\RUN.DBF", {field("TEXT", 'C', 99)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\RUN.DBF");
  auto append = [&](uint32_t from, uint32_t to) {
    for (uint32_t n = from; n <= to; ++n) {
      e.put(e.record_buffer(0), record_text(n));
      InsertRecord(e.pc(), s, 0, static_cast<uint16_t>(n));
      ASSERT_EQ(s, 0);
    }
  };
  append(1, 10);  // the first full buffer
  EXPECT_EQ(le32(e.host_bytes('C', "RUN.DBF"), 4), 10u);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  append(11, 20);
  EXPECT_EQ(le32(e.host_bytes('C', "RUN.DBF"), 4), 20u);
  append(21, 23);
  FlushDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  expect_whole_file(e.host_bytes('C', "RUN.DBF"), 23);
}

}  // namespace
}  // namespace kv::test
