// The record buffer's states, seen from inside the engine: which state each operation leaves, what
// a backward read loads, and when buffered records reach the file.
#include <gtest/gtest.h>

#include "engine/kvrti.h"
#include "engine/record_buffer.h"
#include "engine/record_file.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;

// A file of one 15-character field: records of 16 bytes, so a 512-byte buffer holds 31 of them.
class RecordBufferTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine.create("C:\\BUF.DBF", {field("TEXT", 'C', 15)}), 0);
    int16_t s = -1;
    OpenDataFile(pc, s, 0, "C:\\BUF.DBF");
    ASSERT_EQ(s, 0);
    state = engine::resident_engine(pc);
    c = state->data_slot[0];
    ASSERT_EQ(c->records_per_buffer, 31);
  }
  void add(int records) {
    for (int i = 0; i < records; ++i) {
      uint16_t count = 0;
      int16_t s = -1;
      GetRecordCount(pc, s, 0, count);
      std::string text = "N" + std::to_string(count + 1);
      text.resize(15, ' ');
      engine.put(engine.record_buffer(0), text);
      InsertRecord(pc, s, 0, static_cast<uint16_t>(count + 1));
      ASSERT_EQ(s, 0);
    }
  }
  std::string read_back(uint32_t n) {
    engine::RequestScope scope(*state);
    int16_t deleted = 0;
    int16_t s = engine::read_record(*state, *c, n, engine::ReadDirection::kBackward,
                                    pc::FarPtr{engine.record_buffer(0), 0}, deleted);
    if (s != 0) return "status " + std::to_string(s);
    std::string text = engine.get(engine.record_buffer(0), 15);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  size_t file_size() { return engine.host_bytes('C', "BUF.DBF").size(); }

  std::shared_ptr<engine::EngineState> state;
  engine::DataFileControl* c = nullptr;
};

TEST_F(RecordBufferTest, AppendsAreWrittenOneBufferAtATime) {
  const size_t empty = file_size();
  add(30);
  EXPECT_EQ(c->buffer_state, engine::kAppend);
  EXPECT_EQ(c->in_buffer, 30);
  EXPECT_EQ(file_size(), empty);
  add(1);  // the 31st fills the buffer: written at once
  EXPECT_EQ(c->in_buffer, 0);
  EXPECT_EQ(c->record_count, 31u);
  EXPECT_EQ(file_size(), empty - 1 + 31 * 16 + 1);
  add(5);
  EXPECT_EQ(c->first, 32u);
  EXPECT_EQ(c->in_buffer, 5);
}

TEST_F(RecordBufferTest, BackwardReadLoadsTheBufferEndingAtTheRecord) {
  add(300);
  int16_t s = -1;
  FlushDataFile(pc, s, 0);
  EXPECT_EQ(read_back(300), "N300");
  EXPECT_EQ(c->first, 270u);
  EXPECT_EQ(c->in_buffer, 31);
  for (uint32_t n = 299; n >= 270; --n) {
    ASSERT_EQ(read_back(n), "N" + std::to_string(n));
    ASSERT_EQ(c->first, 270u) << "record " << n << " reloaded the buffer";
  }
  EXPECT_EQ(read_back(269), "N269");
  EXPECT_EQ(c->first, 239u);
  EXPECT_EQ(read_back(20), "N20");
  EXPECT_EQ(c->first, 1u);  // near the start the buffer begins at record 1
}

TEST_F(RecordBufferTest, StatesFollowTheOperations) {
  add(40);
  int16_t s = -1, deleted = 0;
  ReadRecord(pc, s, 0, 3, deleted);  // flushes the appends, then caches from record 3
  EXPECT_EQ(c->buffer_state, engine::kClean);
  EXPECT_EQ(c->first, 3u);
  DeleteRecord(pc, s, 0, 4);  // inside the buffer: the buffer becomes the changed copy
  EXPECT_EQ(c->buffer_state, engine::kUpdate);
  EXPECT_EQ(c->first, 3u);
  const std::string before = engine.host_bytes('C', "BUF.DBF");
  EXPECT_EQ(before[66 + 3 * 16], ' ');  // not written yet
  ReadRecord(pc, s, 0, 39, deleted);    // outside: the update is written back first
  EXPECT_EQ(engine.host_bytes('C', "BUF.DBF")[66 + 3 * 16], '*');
  EXPECT_EQ(c->buffer_state, engine::kClean);
  engine.put(engine.record_buffer(0), "INSERTED       ");
  InsertRecord(pc, s, 0, 10);
  EXPECT_EQ(c->buffer_state, engine::kInsert);
  EXPECT_EQ(c->first, 10u);
  // Changing a record waiting in an insert batch edits it there; the state stays.
  DeleteRecord(pc, s, 0, 10);
  EXPECT_EQ(c->buffer_state, engine::kInsert);
  RemoveRecord(pc, s, 0, 1);  // flushes the insert, removes at once
  EXPECT_EQ(c->buffer_state, engine::kClean);
  EXPECT_EQ(c->record_count, 40u);
  ReadRecord(pc, s, 0, 9, deleted);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(engine.get(engine.record_buffer(0), 8), "INSERTED");
}

TEST_F(RecordBufferTest, InsertsAtConsecutivePositionsFormOneBatch) {
  add(5);
  int16_t s = -1;
  FlushDataFile(pc, s, 0);
  for (uint16_t at = 2; at < 2 + 31; ++at) {
    engine.put(engine.record_buffer(0), "I" + std::to_string(at) + std::string(12, ' '));
    InsertRecord(pc, s, 0, at);
    ASSERT_EQ(s, 0);
    if (at < 32) {
      ASSERT_EQ(c->in_buffer, at - 1);
    }
  }
  EXPECT_EQ(c->in_buffer, 0);  // the 31st filled the buffer and was written with the gap move
  EXPECT_EQ(c->record_count, 36u);
  EXPECT_EQ(read_back(2).substr(0, 2), "I2");
  EXPECT_EQ(read_back(32).substr(0, 3), "I32");
  EXPECT_EQ(read_back(33), "N2");
  EXPECT_EQ(read_back(36), "N5");
}

}  // namespace
}  // namespace kv::test
