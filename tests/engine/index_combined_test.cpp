// The combined requests: reading records in key order forwards and backwards, reading the record a
// search finds, and writing a record by its key (overwrite when the key is there, append and add the
// key when it is not); the open-file checks and the out-of-sync case.
#include <gtest/gtest.h>

#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

using namespace kv::client;

// PEOPLE.DBF (one C10 field NAME) in data slot 0 with an index on NAME in index slot 0.
class Combined : public IndexTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine.create("C:\\PEOPLE.DBF", {field("NAME", 'C', 10)}), 0);
    int16_t s = -1;
    OpenDataFile(pc, s, 0, "C:\\PEOPLE.DBF");
    ASSERT_EQ(s, 0);
    make("C:\\PEOPLE.NDX", 10);
    for (const char* name : {"SMITH", "ADAMS", "JONES", "BAKER"}) append(name);
    mark_deleted(3);  // JONES
  }
  uint16_t append(const std::string& name) {
    uint16_t count = 0;
    int16_t s = -1;
    GetRecordCount(pc, s, 0, count);
    engine.put(engine.record_buffer(0), pad(name));
    InsertRecord(pc, s, 0, static_cast<uint16_t>(count + 1));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(add(name, static_cast<uint16_t>(count + 1)), 0);
    return static_cast<uint16_t>(count + 1);
  }
  void mark_deleted(uint16_t n) {
    int16_t s = -1;
    DeleteRecord(pc, s, 0, n);
    ASSERT_EQ(s, 0);
  }
  static std::string pad(std::string text) {
    text.resize(10, ' ');
    return text;
  }
  struct Read {
    int16_t status = -1;
    std::string record;
    int16_t deleted = -1;
  };
  Read read_with(void (*call)(pc::Machine&, int16_t&, int16_t, int16_t, int16_t&), int16_t data = 0,
                 int16_t index = 0) {
    Read r;
    engine.put(engine.record_buffer(0), std::string(10, '?'));
    call(pc, r.status, data, index, r.deleted);
    r.record = engine.get(engine.record_buffer(0), 10);
    r.record.erase(r.record.find_last_not_of(' ') + 1);
    return r;
  }
  std::vector<std::string> records_in_key_order(bool backwards) {
    std::vector<std::string> out;
    backwards ? bottom() : top();
    for (;;) {
      Read r = read_with(backwards ? ReadPreviousRecord : ReadNextRecord);
      if (r.status != 0) {
        EXPECT_EQ(r.status, backwards ? 11 : 9);
        return out;
      }
      out.push_back((r.deleted ? "*" : "") + r.record);
    }
  }
};

TEST_F(Combined, RecordsAreReadInKeyOrderBothWays) {
  put_key("UNCHANGED");
  EXPECT_EQ(records_in_key_order(false), (std::vector<std::string>{"ADAMS", "BAKER", "*JONES", "SMITH"}));
  EXPECT_EQ(records_in_key_order(true), (std::vector<std::string>{"SMITH", "*JONES", "BAKER", "ADAMS"}));
  EXPECT_EQ(trim(key_buffer()), "UNCHANGED");  // the key of each step stays inside the engine
}

TEST_F(Combined, ReadFoundRecordTakesTheKeyBuffer) {
  put_key("jones");
  Read r = read_with(ReadFoundRecord);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.record, "JONES");
  EXPECT_EQ(r.deleted, 1);
  put_key("C");
  r = read_with(ReadFoundRecord);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.record, "JONES");
  put_key("ZZ");
  EXPECT_EQ(read_with(ReadFoundRecord).status, 7);
  EXPECT_EQ(location(), 2603);
}

TEST_F(Combined, BothFilesMustBeOpen) {
  struct Case {
    void (*call)(pc::Machine&, int16_t&, int16_t, int16_t, int16_t&);
    uint16_t data_location, index_location;
  };
  const Case cases[] = {{ReadNextRecord, 2101, 2102}, {ReadFoundRecord, 2201, 2202}, {ReadPreviousRecord, 2301, 2302}};
  for (const Case& c : cases) {
    EXPECT_EQ(read_with(c.call, 1, 0).status, 1);
    EXPECT_EQ(location(), c.data_location);
    EXPECT_EQ(code(), 0x114);
    EXPECT_EQ(read_with(c.call, 0, 1).status, 1);
    EXPECT_EQ(location(), c.index_location);
    EXPECT_EQ(code(), 0x214);
  }
  int16_t s = -1;
  WriteRecordByKey(pc, s, 2, 0);
  EXPECT_EQ(location(), 2401);
  WriteRecordByKey(pc, s, 0, 5);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(location(), 2402);
  EXPECT_EQ(code(), 0x214);
}

TEST_F(Combined, AnIndexNamingAMissingRecordIsOutOfSync) {
  ASSERT_EQ(add("ZED", 9), 0);  // the file has 4 records
  bottom();
  EXPECT_EQ(read_with(ReadPreviousRecord).status, 10);
  put_key("ZED");
  EXPECT_EQ(read_with(ReadFoundRecord).status, 10);
  engine.put(engine.record_buffer(0), pad("ZED NEW"));
  put_key("ZED");
  int16_t s = -1;
  WriteRecordByKey(pc, s, 0, 0);
  EXPECT_EQ(s, 10);
  EXPECT_EQ(location(), 2403);
  EXPECT_EQ(code(), 0x275);
}

TEST_F(Combined, WriteRecordByKeyOverwritesOrAppends) {
  const uint16_t before = engine.error_location();
  engine.put(engine.record_buffer(0), pad("BAKER2"));
  put_key("BAKER");
  int16_t s = -1;
  WriteRecordByKey(pc, s, 0, 0);
  EXPECT_EQ(s, 0);
  // A key that is not there: the record is appended as number 5 and its key added.
  engine.put(engine.record_buffer(0), pad("CLARK"));
  put_key("CLARK");
  WriteRecordByKey(pc, s, 0, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(engine.error_location(), before);  // the search's "not exact" was no error
  EXPECT_EQ(records_in_key_order(false), (std::vector<std::string>{"ADAMS", "BAKER2", "CLARK", "*JONES", "SMITH"}));
  EXPECT_EQ(find("CLARK").record, 5);
}

}  // namespace
}  // namespace kv::test
