// Moving through an index and searching it: the two ends, steps over page boundaries in both
// directions, find exact / next greater / past the end, the current key, find entry among
// duplicates, folded and exact comparison, numeric keys, and the request-level checks.
#include <gtest/gtest.h>

#include <random>

#include "engine/kvrti.h"
#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

struct Outcome {
  int16_t status;
  uint16_t location, code;
};

class Navigation : public IndexTest {
 protected:
  void expect_outcome(int16_t status, Outcome want, const char* what) {
    EXPECT_EQ(status, want.status) << what;
    EXPECT_EQ(location(), want.location) << what;
    EXPECT_EQ(code(), want.code) << what;
  }
};

TEST_F(Navigation, EndsOfAnEmptyAndOfAFreshIndex) {
  make("C:\\ENDS.NDX", 10);
  expect_outcome(next().status, {7, 2020, 0x265}, "next on an empty index");
  expect_outcome(next().status, {7, 2020, 0x265}, "and again");
  expect_outcome(find("A").status, {7, 2601, 0x265}, "find on an empty index");
  expect_outcome(previous().status, {11, 1810, 0x235}, "previous on an empty index");
  expect_outcome(current().status, {11, 1901, 0x255}, "no current key");
  bottom();
  expect_outcome(previous().status, {7, 1820, 0x265}, "previous from the bottom of an empty index");
  for (const char* key : {"B", "A", "C"}) ASSERT_EQ(add(key, static_cast<uint16_t>(key[0])), 0);
  ASSERT_EQ(close(), 0);

  ASSERT_EQ(open("C:\\ENDS.NDX"), 0);
  expect_outcome(previous().status, {11, 1810, 0x235}, "previous on a fresh index");
  EXPECT_EQ(next().key, "A");  // after running off the beginning, next gives the first key
  ASSERT_EQ(close(), 0);
  ASSERT_EQ(open("C:\\ENDS.NDX"), 0);
  KeyResult first = next();
  EXPECT_EQ(first.key, "A");
  EXPECT_EQ(first.record, 'A');
  EXPECT_EQ(next().key, "B");
  EXPECT_EQ(next().key, "C");
  expect_outcome(next().status, {9, 2010, 0x245}, "next past the end");
  expect_outcome(next().status, {9, 2010, 0x245}, "and again");
  expect_outcome(current().status, {9, 1902, 0x245}, "current after the end");
  EXPECT_EQ(previous().key, "C");  // after running off the end, previous gives the last key
  EXPECT_EQ(current().key, "C");
  top();
  EXPECT_EQ(next().key, "A");
  bottom();
  EXPECT_EQ(previous().key, "C");
}

// Walks with a random mix of steps through a tree of many small pages; every step must land where
// the sorted list says.
TEST_F(Navigation, StepsInBothDirectionsCrossPageBoundaries) {
  make("C:\\ZIGZAG.NDX", 100);  // four entries a page: many levels
  std::vector<std::string> keys;
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) keys.push_back("K" + std::to_string(1000 + i));
  std::vector<std::string> order = keys;
  std::shuffle(order.begin(), order.end(), random);
  for (const std::string& k : order) ASSERT_EQ(add(k, static_cast<uint16_t>(std::stoi(k.substr(1)))), 0);
  ASSERT_EQ(flush(), 0);
  EXPECT_GE(check_tree(engine.host_bytes('C', "ZIGZAG.NDX")).depth, 4);
  top();
  int at = -1;  // index into keys of the current entry; -1 before the first, size() after the last
  for (int step = 0; step < 3000; ++step) {
    bool forward = random() % 3 != 0 || at < 0;
    KeyResult r = forward ? next() : previous();
    at += forward ? 1 : -1;
    if (at >= static_cast<int>(keys.size())) {
      ASSERT_EQ(r.status, 9);
      at = static_cast<int>(keys.size());
    } else if (at < 0) {
      ASSERT_EQ(r.status, 11);
      at = -1;
    } else {
      ASSERT_EQ(r.status, 0) << "step " << step;
      ASSERT_EQ(r.key, keys[static_cast<size_t>(at)]) << "step " << step;
      ASSERT_EQ(r.record, std::stoi(keys[static_cast<size_t>(at)].substr(1)));
    }
    if (step % 400 == 0) {  // now and then jump to a key and carry on from there
      at = static_cast<int>(random() % keys.size());
      ASSERT_EQ(find(keys[static_cast<size_t>(at)]).status, 0);
    }
  }
}

struct FindCase {
  const char* key;
  bool exact;
  int16_t status;
  const char* found;  // the key the position is on afterwards
};

TEST_F(Navigation, FindExactNextGreaterAndPastTheEnd) {
  make("C:\\FIND.NDX", 10);
  for (const char* key : {"ADAMS", "BAKER", "M\x9aLLER", "MUNRO", "YOUNG"}) {
    ASSERT_EQ(add(key, static_cast<uint8_t>(key[1])), 0);
  }
  const FindCase cases[] = {
      {"baker", false, 0, "BAKER"},     {"BAKER", false, 0, "BAKER"},      {"BA", false, 8, "BAKER"},
      {"A", false, 8, "ADAMS"},         {"MULLER", false, 0, "M\x9aLLER"}, {"MUM", false, 8, "MUNRO"},
      {"ZZ", false, 9, nullptr},        {"baker", true, 9, nullptr},  // lower case sorts after every upper-case key
      {"MULLER", true, 8, "M\x9aLLER"},                               // U is below the accented letter
      {"BAKER", true, 0, "BAKER"},      {"YOUNG", true, 0, "YOUNG"},       {"Z", true, 9, nullptr},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.exact ? " exact" : " folded"));
    exact(c.exact);
    KeyResult r = find(c.key);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(key_buffer().substr(0, std::strlen(c.key)), c.key);  // the search key stays in the buffer
    if (c.status == 9) {
      EXPECT_EQ(location(), 2603);
      EXPECT_EQ(code(), 0x245);
      EXPECT_EQ(previous().key, "YOUNG");  // positioned after the last key
      continue;
    }
    if (c.status == 8) {
      EXPECT_EQ(location(), 2602);
      EXPECT_EQ(code(), 0x285);
    }
    EXPECT_EQ(r.record, static_cast<uint8_t>(c.found[1]));
    EXPECT_EQ(current().key, c.found);
  }
}

TEST_F(Navigation, FindOnAManyLevelTreeLandsOnTheOldestEqualKey) {
  make("C:\\DEEPFIND.NDX", 100);
  uint16_t record = 1;
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 60; k += 2) ASSERT_EQ(add("K" + std::to_string(100 + k), record++), 0);
  }
  for (int k = 0; k < 59; ++k) {
    KeyResult r = find("K" + std::to_string(100 + k));
    if (k % 2 == 0) {
      EXPECT_EQ(r.status, 0) << k;
      EXPECT_EQ(r.record, k / 2 + 1) << k;  // the first of its three records
    } else {
      EXPECT_EQ(r.status, 8) << k;
      EXPECT_EQ(current().key, "K" + std::to_string(101 + k)) << k;
    }
  }
  EXPECT_EQ(find("K159").status, 9);
}

TEST_F(Navigation, FindEntryWalksThroughDuplicatesOnSeveralPages) {
  make("C:\\ENTRY.NDX", 10);
  EXPECT_EQ(find_entry("DUP", 1), 1);  // the key search itself fails: empty index
  EXPECT_EQ(location(), 2601);
  ASSERT_EQ(add("AAA", 1), 0);
  for (uint16_t r = 10; r < 110; ++r) ASSERT_EQ(add("DUP", r), 0);
  ASSERT_EQ(add("ZZZ", 2), 0);
  for (uint16_t r : std::initializer_list<uint16_t>{10, 37, 77, 109}) {
    EXPECT_EQ(find_entry("DUP", r), 0) << r;
    KeyResult here = current();
    EXPECT_EQ(here.key, "DUP");
    EXPECT_EQ(here.record, r);
    KeyResult after = next();
    EXPECT_EQ(after.record, r == 109 ? 2 : r + 1);
  }
  EXPECT_EQ(find_entry("dup", 50), 0);   // folded like every search
  EXPECT_EQ(find_entry("DUP", 500), 7);  // not among the duplicates
  EXPECT_EQ(code(), 0x225);
  EXPECT_EQ(current().key, "ZZZ");
  EXPECT_EQ(find_entry("BBB", 1), 7);   // no such key: the next greater one is not taken for it
  EXPECT_EQ(find_entry("ZZZZ", 2), 1);  // past the end
  EXPECT_EQ(location(), 2603);
}

TEST_F(Navigation, NumericKeysSortAsNumbers) {
  make("C:\\NUMBERS.NDX", 8, 'N');
  const double values[] = {3, -1, 0, -5, 2.5, -0.5, 1e6, -1e6};
  for (size_t i = 0; i < std::size(values); ++i) ASSERT_EQ(add(number_key(values[i]), static_cast<uint16_t>(i + 1)), 0);
  std::vector<double> walked;
  for (auto& [key, record] : walk()) walked.push_back(key_number(key));
  EXPECT_EQ(walked, (std::vector<double>{-1e6, -5, -1, -0.5, 0, 2.5, 3, 1e6}));
  KeyResult r = find(number_key(2));
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.record, 5);  // 2.5
  EXPECT_EQ(find(number_key(-1)).record, 2);
  EXPECT_EQ(find(number_key(2e6)).status, 9);
}

TEST_F(Navigation, RequestsCheckSlotsFilesAndKeyBuffers) {
  make("C:\\SLOTS.NDX", 10);
  ASSERT_EQ(add("ONE", 1), 0);
  int16_t s = -1;
  client::FlushIndex(pc, s, 8);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(location(), 2);
  EXPECT_EQ(code(), 0x24);
  // SetExactCompare with a slot outside 0..7 changes nothing and writes no status.
  const uint16_t before = location();
  client::SetExactCompare(pc, 9, 1);
  for (int16_t flag : engine::resident_engine(pc)->exact_flag) EXPECT_EQ(flag, 0);
  EXPECT_EQ(location(), before);
  EXPECT_EQ(find("one").status, 0);
  for (auto call : {client::IndexTop, client::IndexBottom, client::CloseIndex, client::FlushIndex}) {
    s = -1;
    call(pc, s, 3);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(location(), 1590);
    EXPECT_EQ(code(), 0x214);
  }
  uint16_t record = 0;
  client::NextKey(pc, s, 3, record);
  EXPECT_EQ(location(), 1590);
  // A slot whose KeyBuffer was never set moves no key to 0000:0000.
  client::SetKeyBuffer(pc, s, 0, 0);
  const std::string vectors = engine.get(0, 64);
  client::NextKey(pc, s, 0, record);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(location(), 2);
  EXPECT_EQ(code(), 0x224);
  client::AddKey(pc, s, 0, 5);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(engine.get(0, 64), vectors);
}

TEST_F(Navigation, IndexInformationNamesExpressionTypeAndLength) {
  ASSERT_EQ(create("C:\\INFO.NDX", 8, 'D', "DTOS(BORN)"), 0);
  ASSERT_EQ(open("C:\\INFO.NDX"), 0);
  uint16_t area = engine.record_buffer(1);
  engine.put(area, std::string(20, '#'));
  int16_t s = -1, type = 0, length = 0;
  client::GetIndexInfo(pc, s, 0, area, type, length);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(type, 'N');
  EXPECT_EQ(length, 8);
  EXPECT_EQ(engine.get(area, 12), std::string("DTOS(BORN)\0#", 12));
  ASSERT_EQ(close(), 0);
  // An expression without its NUL within 350 bytes is refused.
  std::string f = engine.host_bytes('C', "INFO.NDX");
  std::fill(f.begin() + 24, f.begin() + 24 + 400, 'X');
  engine.write_host_bytes('C', "INFO.NDX", f);
  ASSERT_EQ(open("C:\\INFO.NDX"), 0);
  client::GetIndexInfo(pc, s, 0, area, type, length);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(location(), 2504);
  EXPECT_EQ(code(), 0x224);
}

}  // namespace
}  // namespace kv::test
