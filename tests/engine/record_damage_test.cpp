// Record files that other programs or accidents left damaged: the engine refuses them with the
// right status and registers, or serves what is there, and never reads or writes outside the file's
// records or its own buffers.
#include <gtest/gtest.h>

#include "engine/kvrti.h"
#include "engine/record_file.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

// A valid file of two fields (C5, N3) and `records` records, as bytes.
std::string good_file(uint32_t records) {
  std::string f(32, '\0');
  f[0] = 0x03;
  f[4] = static_cast<char>(records);
  f[8] = 32 * 3 + 2;
  f[10] = 9;
  auto descriptor = [](const char* name, char type, int length) {
    std::string d(32, '\0');
    std::string(name).copy(d.data(), 10);
    d[11] = type;
    d[16] = static_cast<char>(length);
    return d;
  };
  f += descriptor("NAME", 'C', 5) + descriptor("AGE", 'N', 3) + std::string("\x0D\x00", 2);
  for (uint32_t i = 0; i < records; ++i) f += " ABCDE" + std::to_string(100 + i);
  return f + "\x1A";
}

struct OpenCase {
  const char* what;
  std::function<void(std::string&)> damage;
  int16_t status;
  uint16_t location, code;
};

TEST(RecordDamage, OpenRefusesDamagedHeaders) {
  const OpenCase cases[] = {
      {"truncated header", [](std::string& f) { f.resize(66); }, 1, 203, 0x151},
      {"empty file", [](std::string& f) { f.clear(); }, 1, 203, 0x151},
      {"wrong signature", [](std::string& f) { f[0] = 0x02; }, 2, 204, 0x113},
      {"record length disagrees with the fields", [](std::string& f) { f[10] = 10; }, 2, 205, 0x113},
      {"header length inside the descriptors", [](std::string& f) { f[8] = 40; }, 2, 205, 0x113},
      // No fields: invalid whether the file is as short as its header or holds records of the flag byte.
      {"no fields, header only", [](std::string& f) { f = f.substr(0, 32) + "\x0D\x1A"; }, 2, 205, 0x113},
      {"no fields, with records",
       [](std::string& f) {
         f = f.substr(0, 32) + "\x0D" + std::string(60, ' ') + "\x1A";
         f[8] = 33;
         f[9] = 0;
         f[10] = 1;
         f[11] = 0;
       },
       2, 205, 0x113},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResidentEngine e;
    std::string f = good_file(3);
    c.damage(f);
    e.write_host_bytes('C', "BAD.DBF", f);
    int16_t s = -1;
    OpenDataFile(e.pc(), s, 0, "C:\\BAD.DBF");
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(e.error_location(), c.location);
    EXPECT_EQ(e.error_code(), c.code);
    // Nothing was kept: the slot is empty, the pool entry and the memory are free again.
    auto state = engine::resident_engine(e.pc());
    EXPECT_EQ(state->data_slot[0], nullptr);
    for (const engine::DataFileControl& entry : state->records->entries) EXPECT_EQ(entry.buffer_state, 0);
    EXPECT_EQ(e.pc().arena().blocks_owned_by(state->residency.psp).size(), 1u);
  }
}

// Records too long for any buffer (fields of 255 bytes that no create would allow) are refused
// rather than overrunning the 16384-byte buffer.
TEST(RecordDamage, RecordsLongerThanTheLargestBufferAreRefused) {
  ResidentEngine e;
  std::string f(32, '\0');
  f[0] = 0x03;
  const int fields = 65;  // 65 x 255 + 1 = 16576 bytes a record
  uint16_t header = 32 * (fields + 1) + 1;
  uint16_t length = fields * 255 + 1;
  f[8] = static_cast<char>(header & 0xFF);
  f[9] = static_cast<char>(header >> 8);
  f[10] = static_cast<char>(length & 0xFF);
  f[11] = static_cast<char>(length >> 8);
  for (int i = 0; i < fields; ++i) {
    std::string d(32, '\0');
    d[0] = 'F';
    d[11] = 'C';
    d[16] = static_cast<char>(255);
    f += d;
  }
  f += "\x0D";
  e.write_host_bytes('C', "WIDE.DBF", f);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\WIDE.DBF");
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e.error_location(), 205);
}

// The header promises more records than the file holds: the missing ones fail as reads, the
// present ones are served, and changes to missing ones are refused as well.
TEST(RecordDamage, RecordsMissingFromTheFileFailAsReads) {
  ResidentEngine e;
  std::string f = good_file(3);
  f[4] = 50;
  e.write_host_bytes('C', "SHORT.DBF", f);
  int16_t s = -1, deleted = 0;
  OpenDataFile(e.pc(), s, 0, "C:\\SHORT.DBF");
  ASSERT_EQ(s, 0);
  ReadRecord(e.pc(), s, 0, 2, deleted);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e.get(e.record_buffer(0), 8), "ABCDE101");
  ReadRecord(e.pc(), s, 0, 20, deleted);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 403);
  EXPECT_EQ(e.error_code(), 0x151);
  WriteRecord(e.pc(), s, 0, 30);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 702);  // the failed read dropped the buffer
  EXPECT_EQ(e.error_code(), 0x141);
  // Inserting in front of the missing records needs their bytes: the move fails as a read.
  InsertRecord(e.pc(), s, 0, 1);
  ASSERT_EQ(s, 0);
  FlushDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 1212);
  EXPECT_EQ(e.host_bytes('C', "SHORT.DBF").substr(0, f.size()), f);
}

// A file without the 1Ah marker (some programs leave it out) gets one when records move or are added.
TEST(RecordDamage, MissingEndMarkerIsRestoredByMoves) {
  ResidentEngine e;
  std::string f = good_file(2);
  f.pop_back();
  e.write_host_bytes('C', "NOEOF.DBF", f);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\NOEOF.DBF");
  ASSERT_EQ(s, 0);
  e.put(e.record_buffer(0), "FIRST999");
  InsertRecord(e.pc(), s, 0, 1);
  CloseDataFile(e.pc(), s, 0);
  ASSERT_EQ(s, 0);
  std::string after = e.host_bytes('C', "NOEOF.DBF");
  EXPECT_EQ(after.substr(98), " FIRST999 ABCDE100 ABCDE101\x1A");
}

TEST(RecordDamage, ImpossibleBufferStateIsReportedAsCorruptMemory) {
  ResidentEngine e;
  ASSERT_EQ(e.create("C:\\STATE.DBF", {field("A", 'C', 3)}), 0);
  int16_t s = -1;
  OpenDataFile(e.pc(), s, 0, "C:\\STATE.DBF");
  ASSERT_EQ(s, 0);
  engine::DataFileControl& c = *engine::resident_engine(e.pc())->data_slot[0];
  c.buffer_state = 3;
  c.in_buffer = 1;
  uint16_t count = 0;
  GetRecordCount(e.pc(), s, 0, count);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 1001);
  EXPECT_EQ(e.error_code(), 0x22);
  FlushDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 1205);
  // The failed flush dropped the buffer; the file is usable again.
  GetRecordCount(e.pc(), s, 0, count);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace kv::test
