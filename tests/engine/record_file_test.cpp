// Record files through the request interface: the layout create writes, the header close rewrites,
// reading, changing, inserting and removing records, and the range checks.
#include <gtest/gtest.h>

#include "engine/le_bytes.h"
#include "engine/record_file.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

// Decodes with the engine's own reader. The span is built from a raw pointer, so nothing checks
// that at + 4 stays within the string; the caller has to know the layout.
uint32_t le32(const std::string& bytes, size_t at) {
  return engine::get_le32(std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + at, 4));
}
uint16_t le16(const std::string& bytes, size_t at) {
  return engine::get_le16(std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + at, 2));
}

// A file of one 10-character field "NAME" in slot 0, with records "R1", "R2", ... already written.
class RecordTest : public EngineTest {
 protected:
  // ASSERT_EQ leaves only this helper, so after a failed create the test itself runs on with no
  // file open. The records may still wait in the engine's buffer on return; a test that needs them
  // on disk has to flush or close first.
  void make(const std::string& name, int records) {
    ASSERT_EQ(engine.create(name, {field("NAME", 'C', 10)}), 0);
    open(name);
    for (int i = 1; i <= records; ++i) append("R" + std::to_string(i));
  }
  void open(const std::string& name, int16_t slot = 0) {
    // Starting from -1 exposes a call that leaves its status unset, because success is 0.
    int16_t s = -1;
    OpenDataFile(pc, s, slot, name);
    ASSERT_EQ(s, 0) << engine.error_location();
  }
  void append(const std::string& text) {
    uint16_t count = 0;
    int16_t s = -1;
    // The count includes records still in the buffer, so count + 1 is the append position even
    // before a flush.
    GetRecordCount(pc, s, 0, count);
    insert(static_cast<uint16_t>(count + 1), text);
  }
  void insert(uint16_t at, const std::string& text) {
    // InsertRecord takes only a position, so the data must lie in the slot's record buffer before
    // the call. Valid positions run from 1 to the count plus one, and the last of these appends.
    engine.put(engine.record_buffer(0), pad(text));
    int16_t s = -1;
    InsertRecord(pc, s, 0, at);
    ASSERT_EQ(s, 0) << engine.error_location();
  }
  static std::string pad(std::string text) {
    // resize also cuts: "R1" gets eight blanks, while a text of more than ten characters loses its
    // end, so the result always fills the field exactly.
    text.resize(10, ' ');
    return text;
  }
  // Record n as "TEXT" (trailing blanks cut), with a "*" in front when it is marked deleted.
  std::string read(uint16_t n) {
    int16_t s = -1, deleted = -1;
    ReadRecord(pc, s, 0, n, deleted);
    // A failure becomes text such as "status 3", so it can be compared like data and shows up
    // inside the list that all() returns.
    if (s != 0) return "status " + std::to_string(s);
    std::string data = engine.get(engine.record_buffer(0), 10);
    // For a record of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased and the result is empty.
    data.erase(data.find_last_not_of(' ') + 1);
    return (deleted == 1 ? "*" : "") + data;
  }
  std::vector<std::string> all() {
    uint16_t count = 0;
    int16_t s = -1;
    GetRecordCount(pc, s, 0, count);
    std::vector<std::string> out;
    for (uint16_t n = 1; n <= count; ++n) out.push_back(read(n));
    return out;
  }
  // Hands the status back instead of asserting, so that a caller's ASSERT_EQ stops the test itself
  // and not just this helper.
  int16_t close(int16_t slot = 0) {
    int16_t s = -1;
    CloseDataFile(pc, s, slot);
    return s;
  }
};

TEST_F(RecordTest, CreateWritesHeaderDescriptorsAndMarker) {
  // The type 'c' and the lengths 3, 7 and 1 given for D, L and M are not what the file must hold:
  // the expected table below has 'C' and the fixed lengths 8, 1 and 10.
  ASSERT_EQ(engine.create("C:\\ALL.DBF", {field("NAME", 'c', 20), field("PRICE", 'N', 9, 2), field("BORN", 'D', 3),
                                          field("OK", 'L', 7), field("NOTES", 'M', 1)}),
            0);
  std::string f = engine.host_bytes('C', "ALL.DBF");
  // The header and five descriptors of 32 bytes each make 192 bytes; two closing bytes and the end
  // marker bring the file to 195.
  ASSERT_EQ(f.size(), 32u * 6 + 2 + 1);
  EXPECT_EQ(static_cast<uint8_t>(f[0]), 0x83);
  // The date is stored as year less 1900, month and day, so 126, 12, 23 is 23 December 2026.
  EXPECT_EQ(std::string(f, 1, 3), std::string({126, 12, 23}));
  EXPECT_EQ(le32(f, 4), 0u);
  EXPECT_EQ(le16(f, 8), 32 * 6 + 2);
  // The leading 1 is the deletion flag, so a record takes 49 bytes although its fields add up to
  // 48.
  EXPECT_EQ(le16(f, 10), 1 + 20 + 9 + 8 + 1 + 10);
  EXPECT_EQ(std::string(f, 12, 20), std::string(20, '\0'));
  struct Expected {
    const char* name;
    char type;
    int length, decimals;
  } expected[] = {
      {"NAME", 'C', 20, 0}, {"PRICE", 'N', 9, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTES", 'M', 10, 0}};
  for (int i = 0; i < 5; ++i) {
    std::string d = f.substr(32 + 32 * static_cast<size_t>(i), 32);
    std::string name(expected[i].name);
    EXPECT_EQ(d.substr(0, 11), name + std::string(11 - name.size(), '\0'));
    EXPECT_EQ(d[11], expected[i].type);
    EXPECT_EQ(static_cast<uint8_t>(d[16]), expected[i].length);
    EXPECT_EQ(static_cast<uint8_t>(d[17]), expected[i].decimals);
    // What is left of the descriptor, bytes 12 to 15 and 18 to 31, must be zero: 4 + 14 = 18
    // bytes.
    EXPECT_EQ(d.substr(12, 4) + d.substr(18), std::string(18, '\0'));
  }
  // The explicit length 3 is needed because the literal holds a NUL, where the conversion would
  // otherwise stop.
  EXPECT_EQ(f.substr(32 * 6), std::string("\x0D\x00\x1A", 3));
}

TEST_F(RecordTest, CreateWithoutMemoUsesSignature03) {
  ASSERT_EQ(engine.create("C:\\PLAIN.DBF", {field("A", 'C', 1)}), 0);
  EXPECT_EQ(engine.host_bytes('C', "PLAIN.DBF")[0], 0x03);
}

TEST_F(RecordTest, CreateRejectsBadFieldTables) {
  struct Case {
    const char* what;
    std::vector<engine::FieldEntry> fields;
    int count;
    uint16_t location;
  };
  // 129 fields of one byte add up to far less than 4000, so only the number of fields can be the
  // reason for the refusal.
  std::vector<engine::FieldEntry> many(129, field("F", 'C', 1));
  // Each length of 254 is below the refused 255, but 16 x 254 = 4064 exceeds the limit on the sum.
  std::vector<engine::FieldEntry> wide(16, field("W", 'C', 254));
  engine::FieldEntry long_name = field("X", 'C', 5);
  long_name.name.fill('N');  // 11 characters, no NUL
  const Case cases[] = {
      {"no fields", {field("A", 'C', 1)}, 0, 101},
      {"129 fields", many, 129, 102},
      {"name of 11 characters", {long_name}, 1, 103},
      {"type X", {field("A", 'X', 1)}, 1, 104},
      {"length 0", {field("A", 'C', 0)}, 1, 105},
      {"length 255", {field("A", 'N', 255)}, 1, 105},
      {"sum above 4000", wide, 16, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table and the count travel separately, which lets the "no fields" case pass a valid
    // entry together with a count of 0.
    engine.put_fields(c.fields);
    int16_t s = -1;
    CreateDataFile(pc, s, 0, "C:\\BAD.DBF", engine.field_table(), static_cast<int16_t>(c.count));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(engine.error_location(), c.location);
    EXPECT_EQ(engine.error_code(), 0x124);
    // A refused table must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(engine.host_file('C', "BAD.DBF")));
  }
}

TEST_F(RecordTest, EmptyFileHasNoRecordOneAndInsertAtOneAppends) {
  make("C:\\EMPTY.DBF", 0);
  // The odd starting value proves that the call really stores the 0.
  uint16_t count = 99;
  int16_t s = -1;
  GetRecordCount(pc, s, 0, count);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read(1), "status 3");
  EXPECT_EQ(engine.error_location(), 401);
  EXPECT_EQ(engine.error_code(), 0x115);
  insert(1, "FIRST");
  auto state = engine::resident_engine(pc);
  // With no records, position 1 equals count + 1, so the insert is treated as an append and not as
  // a move of later records.
  EXPECT_EQ(state->data_slot[0]->buffer_state, engine::kAppend);
  EXPECT_EQ(read(1), "FIRST");
}

TEST_F(RecordTest, ThousandAppendsThenCloseWriteCountDateAndMarker) {
  make("C:\\MANY.DBF", 1000);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "MANY.DBF");
  const size_t header = 32 * 2 + 2;
  // 66 header bytes, 1000 records of 11 bytes and the marker make 11067.
  ASSERT_EQ(f.size(), header + 1000 * 11 + 1);
  EXPECT_EQ(le32(f, 4), 1000u);
  EXPECT_EQ(std::string(f, 1, 3), std::string({126, 12, 23}));
  EXPECT_EQ(f.back(), '\x1A');
  // The last record starts at 66 + 999 x 11 = 11055: a blank flag, "R1000" and five blanks of
  // padding.
  EXPECT_EQ(f.substr(header + 999 * 11, 11), " R1000     ");
  open("C:\\MANY.DBF");
  EXPECT_EQ(read(1), "R1");
  EXPECT_EQ(read(1000), "R1000");
  EXPECT_EQ(read(1001), "status 3");
}

TEST_F(RecordTest, RecordNumbersOutsideTheFileFailWithTheirLocation) {
  make("C:\\RANGE.DBF", 3);
  struct Case {
    const char* what;
    std::function<int16_t()> call;
    uint16_t location;
  };
  int16_t s = -1, deleted = 0;
  // Insert has a wider range than the other calls: with three records, 4 would append, so 5 is the
  // first position refused. Write, delete and recall report the same location, 701.
  const Case cases[] = {
      {"read 0",
       [&] {
         ReadRecord(pc, s, 0, 0, deleted);
         return s;
       },
       401},
      {"read 4",
       [&] {
         ReadRecord(pc, s, 0, 4, deleted);
         return s;
       },
       401},
      {"insert 5",
       [&] {
         InsertRecord(pc, s, 0, 5);
         return s;
       },
       501},
      {"insert 0",
       [&] {
         InsertRecord(pc, s, 0, 0);
         return s;
       },
       501},
      {"remove 4",
       [&] {
         RemoveRecord(pc, s, 0, 4);
         return s;
       },
       601},
      {"write 4",
       [&] {
         WriteRecord(pc, s, 0, 4);
         return s;
       },
       701},
      {"delete 0",
       [&] {
         DeleteRecord(pc, s, 0, 0);
         return s;
       },
       701},
      {"recall 65535",
       [&] {
         RecallRecord(pc, s, 0, 65535);
         return s;
       },
       701},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 3);
    EXPECT_EQ(engine.error_location(), c.location);
    EXPECT_EQ(engine.error_code(), 0x115);
  }
  // None of the refused calls may have changed a record or the count.
  EXPECT_EQ(all(), (std::vector<std::string>{"R1", "R2", "R3"}));
}

TEST_F(RecordTest, DeleteAndRecallChangeOnlyTheFlag) {
  make("C:\\FLAGS.DBF", 6);
  int16_t s = -1;
  DeleteRecord(pc, s, 0, 5);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(read(5), "*R5");
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "FLAGS.DBF");
  // Record 5 starts at 66 + 4 x 11 = 110, and comparing all eleven bytes shows that the data
  // stayed as it was beside the new flag.
  EXPECT_EQ(f.substr(66 + 4 * 11, 11), "*R5        ");
  open("C:\\FLAGS.DBF");
  EXPECT_EQ(read(5), "*R5");
  RecallRecord(pc, s, 0, 5);
  EXPECT_EQ(read(5), "R5");
  // Any flag byte other than a blank counts as deleted.
  f[66 + 11] = 'x';
  // The file is closed before its bytes are replaced, because closing rewrites the header. The
  // copy in f was taken before the recall, so record 5 gets its star back as well.
  ASSERT_EQ(close(), 0);
  engine.write_host_bytes('C', "FLAGS.DBF", f);
  open("C:\\FLAGS.DBF");
  EXPECT_EQ(read(2), "*R2");
}

TEST_F(RecordTest, WriteRecordReplacesDataAndKeepsTheFlag) {
  make("C:\\WRITE.DBF", 3);
  int16_t s = -1;
  // The mark is set before the new data is written, so the star in the result shows that
  // WriteRecord left the flag byte alone.
  DeleteRecord(pc, s, 0, 2);
  engine.put(engine.record_buffer(0), pad("NEW"));
  WriteRecord(pc, s, 0, 2);
  ASSERT_EQ(s, 0);
  ASSERT_EQ(close(), 0);
  open("C:\\WRITE.DBF");
  EXPECT_EQ(all(), (std::vector<std::string>{"R1", "*NEW", "R3"}));
}

TEST_F(RecordTest, InsertInTheMiddleMovesTheRest) {
  make("C:\\MID.DBF", 3);
  // Closing and opening again puts R1 to R3 on disk, so the inserts below have stored records to
  // move rather than a pending append.
  ASSERT_EQ(close(), 0);
  open("C:\\MID.DBF");
  insert(2, "A");
  insert(3, "B");  // joins the batch: lands right after A
  insert(1, "C");  // another position: the batch is written first
  // After A and B the order is R1, A, B, R2, R3; C at position 1 then pushes all five down by one.
  EXPECT_EQ(all(), (std::vector<std::string>{"C", "R1", "A", "B", "R2", "R3"}));
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "MID.DBF");
  EXPECT_EQ(le32(f, 4), 6u);
  EXPECT_EQ(f.size(), 66u + 6 * 11 + 1);
  EXPECT_EQ(f.back(), '\x1A');
}

TEST_F(RecordTest, RemoveMovesTheRestDownAndKeepsTheFileLength) {
  make("C:\\REMOVE.DBF", 3);
  ASSERT_EQ(close(), 0);
  size_t length = engine.host_bytes('C', "REMOVE.DBF").size();
  open("C:\\REMOVE.DBF");
  int16_t s = -1;
  RemoveRecord(pc, s, 0, 2);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(all(), (std::vector<std::string>{"R1", "R3"}));
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "REMOVE.DBF");
  // The file keeps its 66 + 3 x 11 + 1 = 100 bytes. The header count of 2 and the marker at offset
  // 88 show where the records end, and the bytes after that are leftovers.
  EXPECT_EQ(f.size(), length);
  EXPECT_EQ(le32(f, 4), 2u);
  EXPECT_EQ(f[66 + 2 * 11], '\x1A');
}

// Tails longer than one 16384-byte piece move in several pieces without losing a byte.
TEST_F(RecordTest, LongTailsMoveInPieces) {
  // 3000 records take 33000 bytes, which is two full pieces of 16384 and a third of 232.
  make("C:\\LONG.DBF", 3000);
  ASSERT_EQ(close(), 0);
  open("C:\\LONG.DBF");
  insert(1, "HEAD");
  insert(2, "HEAD2");
  int16_t s = -1;
  // The flush forces the waiting records into the file, so the tail has moved before anything is
  // read back.
  FlushDataFile(pc, s, 0);
  ASSERT_EQ(s, 0);
  std::vector<std::string> expected{"HEAD", "HEAD2"};
  for (int i = 1; i <= 3000; ++i) expected.push_back("R" + std::to_string(i));
  EXPECT_EQ(all(), expected);
  // This moves the tail the other way, down by one record: 3001 x 11 = 33011 bytes, again more
  // than two pieces.
  RemoveRecord(pc, s, 0, 1);
  ASSERT_EQ(s, 0);
  expected.erase(expected.begin());
  EXPECT_EQ(all(), expected);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "LONG.DBF");
  EXPECT_EQ(le32(f, 4), 3001u);
  EXPECT_EQ(f[66 + 3001 * 11], '\x1A');
}

TEST_F(RecordTest, CountIncludesRecordsWaitingInTheBuffer) {
  make("C:\\WAIT.DBF", 2);
  auto state = engine::resident_engine(pc);
  // A reference to the engine's own control block, so the checks after the flush see its new
  // values without fetching it again.
  engine::DataFileControl& c = *state->data_slot[0];
  // record_count covers only what is in the file and in_buffer what still waits; GetRecordCount
  // reports the sum, 0 + 2.
  EXPECT_EQ(c.record_count, 0u);
  EXPECT_EQ(c.in_buffer, 2);
  uint16_t count = 0;
  int16_t s = -1;
  GetRecordCount(pc, s, 0, count);
  EXPECT_EQ(count, 2);
  // The file has none of them until a flush.
  EXPECT_EQ(engine.host_bytes('C', "WAIT.DBF").size(), 67u);
  FlushDataFile(pc, s, 0);
  // The first record overwrites the old end marker and a new one follows the last: 67 - 1 + 22 + 1
  // = 89.
  EXPECT_EQ(engine.host_bytes('C', "WAIT.DBF").size(), 67u - 1 + 2 * 11 + 1);
  EXPECT_EQ(c.record_count, 2u);
  EXPECT_EQ(c.buffer_state, engine::kAppend);  // the state byte stays; the buffer is empty
  EXPECT_EQ(c.in_buffer, 0);
}

TEST_F(RecordTest, GetRecordCountAbove65535DoesNotFit) {
  make("C:\\HUGE.DBF", 0);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "HUGE.DBF");
  // 70000 is 0x011170, stored low byte first as 70, 11, 01; the fourth count byte is already 0.
  f[4] = static_cast<char>(70000 & 0xFF);
  f[5] = static_cast<char>((70000 >> 8) & 0xFF);
  f[6] = static_cast<char>(70000 >> 16);
  engine.write_host_bytes('C', "HUGE.DBF", f);
  open("C:\\HUGE.DBF");
  uint16_t count = 0;
  int16_t s = -1;
  GetRecordCount(pc, s, 0, count);
  EXPECT_EQ(s, 1);
  // The caller still gets the low 16 bits, 70000 - 65536 = 4464, so the status must be checked
  // before the count is used.
  EXPECT_EQ(count, 4464);
  EXPECT_EQ(engine.error_location(), 1);
  EXPECT_EQ(engine.error_code(), 0x24);
}

TEST_F(RecordTest, StructureAndFieldInfo) {
  ASSERT_EQ(engine.create("C:\\INFO.DBF", {field("NAME", 'C', 12), field("AMOUNT", 'N', 8, 3)}), 0);
  open("C:\\INFO.DBF", 2);
  int16_t s = -1, length = 0, fields = 0;
  // Slot 1 has no file here, so its record buffer can serve as the place for the result.
  uint16_t table = engine.record_buffer(1);
  GetFileStructure(pc, s, 2, table, length, fields);
  ASSERT_EQ(s, 0);
  // 12 + 8: this length leaves out the flag byte, unlike the record length in the file header.
  EXPECT_EQ(length, 20);
  EXPECT_EQ(fields, 2);
  // Each field takes 14 bytes: the name filled with NULs to 11, then type, length and decimals.
  EXPECT_EQ(engine.get(table, 28), std::string("NAME\0\0\0\0\0\0\0C\x0C\0AMOUNT\0\0\0\0\0N\x08\x03", 28));

  engine::RequestFrame frame;
  // The words are status, slot and field number, then type, length and decimals. The name is
  // argument 3 between them, so the arguments after it use the word one index lower.
  std::array<int16_t, 6> w{-1, 2, 1, 0, 0, 0};
  std::string name(10, '?');
  frame.count = 7;
  for (size_t i = 0; i < 7; ++i) {
    if (i == 3)
      frame.args[i].text = &name;
    else
      frame.args[i].word = &w[i < 3 ? i : i - 1];
  }
  auto info = [&](int16_t number) {
    // The frame points at w and name, so both are refilled in place before each call. The 77s and
    // question marks reveal whether the engine wrote a result.
    w = {-1, 2, number, 77, 77, 77};
    name = std::string(10, '?');
    pc::Regs r;
    r.ax = engine::GetFieldInfo;
    r.frame = &frame;
    pc.int86(engine::kEngineInterrupt, r);
  };
  // Field numbers start at 0, so 1 is the second field; 2 is the first one past the end.
  info(1);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(name, "AMOUNT    ");
  EXPECT_EQ(w[3], 'N');
  EXPECT_EQ(w[4], 8);
  EXPECT_EQ(w[5], 3);
  for (int16_t outside : {int16_t{2}, int16_t{-1}}) {
    info(outside);
    EXPECT_EQ(w[0], 5);
    EXPECT_EQ(name, std::string(10, '?'));
    EXPECT_EQ(w[3], 77);
    EXPECT_EQ(w[5], 77);
    EXPECT_EQ(engine.error_location(), 3);
  }

  std::array<int16_t, 3> c{-1, 2, 0};
  engine::RequestFrame count_frame;
  count_frame.count = 3;
  for (size_t i = 0; i < 3; ++i) count_frame.args[i].word = &c[i];
  pc::Regs r;
  r.ax = engine::GetFieldCount;
  r.frame = &count_frame;
  pc.int86(engine::kEngineInterrupt, r);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[2], 2);
}

TEST_F(RecordTest, SlotsWithoutAFileReportNotOpen) {
  int16_t s = -1;
  // Each call uses a slot that was never opened; close and flush must report the same location,
  // 390.
  CloseDataFile(pc, s, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 390);
  EXPECT_EQ(engine.error_code(), 0x114);
  uint16_t count = 0;
  GetRecordCount(pc, s, 2, count);
  EXPECT_EQ(s, 1);
  FlushDataFile(pc, s, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 390);
}

TEST_F(RecordTest, PoolOfThreeFiles) {
  make("C:\\ONE.DBF", 1);
  // The same file may be open in several slots at once, so one file is enough to fill the pool.
  open("C:\\ONE.DBF", 1);
  open("C:\\ONE.DBF", 2);
  int16_t s = -1;
  OpenDataFile(pc, s, 0, "C:\\ONE.DBF");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 201);
  EXPECT_EQ(engine.error_code(), 0x134);
  // Closing one slot frees a place, and the open that follows must succeed.
  ASSERT_EQ(close(1), 0);
  OpenDataFile(pc, s, 1, "C:\\ONE.DBF");
  EXPECT_EQ(s, 0);
}

TEST_F(RecordTest, OpenFailureOfAMissingFile) {
  int16_t s = -1;
  OpenDataFile(pc, s, 0, "C:\\MISSING.DBF");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.error_location(), 202);
  EXPECT_EQ(engine.error_code(), 0x121);
  // The DOS code, 2 for file not found, is kept apart from the engine's own error code.
  EXPECT_EQ(engine.dos_error(), 2);
}

}  // namespace
}  // namespace kv::test
