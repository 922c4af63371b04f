// Disks that fail under the engine: a write-protected diskette, a drive that is not ready, a full
// disk. Critical errors come back as failed requests with DosError 31h and never reach the screen.
#include <gtest/gtest.h>

#include "platform/dos_calls.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

std::string screen_text(pc::Machine& pc) {
  std::string text;
  for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
    text.push_back(static_cast<char>(pc.memory().read8(pc::linear(0xB800, static_cast<uint16_t>(2 * cell)))));
  }
  return text;
}

bool screen_blank(pc::Machine& pc) {
  for (char c : screen_text(pc)) {
    if (c != ' ' && c != '\0') return false;
  }
  return true;
}

// A record file of one C5 field with two records, made on C: and copied to `drive`.
void put_record_file(ResidentEngine& e, char drive, const std::string& name) {
  ASSERT_EQ(e.create("C:\\" + name, {field("A", 'C', 5)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\" + name);
  for (const char* text : {"ONE  ", "TWO  "}) {
    e.put(e.record_buffer(0), text);
    InsertRecord(e.pc(), s, 0, 1);
  }
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  std::filesystem::copy_file(e.host_file('C', name), e.host_file(drive, name));
}

TEST(EngineFaults, WriteOnAWriteProtectedDiskFailsWithoutAPrompt) {
  ResidentEngine e(TempPcOptions{{'A', 'C'}, {'A'}});
  put_record_file(e, 'A', "PROT.DBF");
  std::string before = e.host_bytes('A', "PROT.DBF");
  pc::FarPtr critical = pc::dos::get_vector(e.pc(), 0x24);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 1, "A:\\PROT.DBF");
  ASSERT_EQ(s, 0);
  e.put(e.record_buffer(1), "THREE");
  InsertRecord(e.pc(), s, 1, 3);
  ASSERT_EQ(s, 0);
  FlushDataFile(e.pc(), s, 1);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.error_location(), 1206);
  EXPECT_EQ(e.error_code(), 0x171);
  EXPECT_EQ(e.dos_error(), 0x31);
  EXPECT_TRUE(screen_blank(e.pc())) << screen_text(e.pc());
  EXPECT_EQ(pc::dos::get_vector(e.pc(), 0x24), critical);
  EXPECT_EQ(e.host_bytes('A', "PROT.DBF"), before);
  // The record that could not be written waits in the engine: it is still counted and readable.
  uint16_t count = 0;
  GetRecordCount(e.pc(), s, 1, count);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(count, 3);
  // The flag does not outlive the request: the next request on a good drive works.
  OpenDataFile(e.pc(), s, 0, "C:\\PROT.DBF");
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e.dos_error(), 0);
}

TEST(EngineFaults, CreatingOnAWriteProtectedDiskFails) {
  ResidentEngine e(TempPcOptions{{'A', 'C'}, {'A'}});
  EXPECT_EQ(e.create("A:\\NEW.DBF", {field("A", 'C', 5)}), 1);
  EXPECT_EQ(e.error_location(), 107);
  EXPECT_EQ(e.error_code(), 0x111);
  EXPECT_EQ(e.dos_error(), 0x31);
  int16_t s = -1;
  CreateMemoFile(e.pc(), s, "A:\\NEW.DBT");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 4001);
  EXPECT_EQ(e.dos_error(), 0x31);
  EXPECT_TRUE(screen_blank(e.pc())) << screen_text(e.pc());
}

TEST(EngineFaults, ChangedFileOnAWriteProtectedDiskCannotBeClosedUntilTheHeaderIsWritten) {
  ResidentEngine e(TempPcOptions{{'A', 'C'}, {'A'}});
  put_record_file(e, 'A', "HEAD.DBF");
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "A:\\HEAD.DBF");
  e.put(e.record_buffer(0), "NEW  ");
  WriteRecord(e.pc(), s, 0, 1);
  ASSERT_EQ(s, 0);
  CloseDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.dos_error(), 0x31);
  // The slot still holds the file with its change, which a later close writes once it can; until
  // then the disk is as it was.
  CloseDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.host_bytes('A', "HEAD.DBF"), e.host_bytes('C', "HEAD.DBF"));
  int16_t deleted = -1;
  ReadRecord(e.pc(), s, 0, 1, deleted);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e.get(e.record_buffer(0), 5), "NEW  ");
}

TEST(EngineFaults, DriveThatIsNotReady) {
  ResidentEngine e(TempPcOptions{{'B', 'C'}});
  std::filesystem::remove_all(e.temp().folder('B'));
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "B:\\DATA.DBF");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 202);
  EXPECT_EQ(e.error_code(), 0x121);
  EXPECT_EQ(e.dos_error(), 0x31);
  OpenMemoFile(e.pc(), s, 0, "B:\\DATA.DBT");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 4102);
  EXPECT_EQ(e.dos_error(), 0x31);
  EXPECT_TRUE(screen_blank(e.pc())) << screen_text(e.pc());
}

// A memo the disk cannot take is cut off again: the file still ends at its next free block, so the
// same write goes through once a file has been deleted.
TEST(EngineFaults, FullDiskEndsMemoWritesAndTheWriteGoesThroughLater) {
  TempPcOptions options{{'C', 'D'}};
  options.configure = [](pc::MachineConfig& c) {
    for (pc::DriveSpec& d : c.drives) {
      if (d.letter == 'D') d.capacity_bytes = 1800;
    }
  };
  ResidentEngine e(options);
  e.write_host_bytes('D', "FILLER", std::string(400, 'f'));
  int16_t s = -1;
  CreateMemoFile(e.pc(), s, "D:\\FULL.DBT");
  ASSERT_EQ(s, 0);
  OpenMemoFile(e.pc(), s, 0, "D:\\FULL.DBT");
  e.put(e.memo_buffer(0), std::string(600, 'm') + '\0');
  std::string number(10, ' ');
  WriteMemo(e.pc(), s, 0, number);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.error_location(), 4407);
  EXPECT_EQ(e.error_code(), 0x371);
  EXPECT_EQ(e.dos_error(), 8);
  EXPECT_EQ(e.host_bytes('D', "FULL.DBT").size(), 512u);
  std::filesystem::remove(e.host_file('D', "FILLER"));
  WriteMemo(e.pc(), s, 0, number);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(number, "         1");
  CloseMemoFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  const std::string file = e.host_bytes('D', "FULL.DBT");
  ASSERT_EQ(file.size(), 1536u);
  EXPECT_EQ(file.substr(512, 600), std::string(600, 'm'));
  EXPECT_EQ(file[0], 3);  // the next free block
}

}  // namespace
}  // namespace kv::test
