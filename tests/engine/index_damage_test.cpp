// Damaged index files: impossible counts, child numbers beyond the file or zero, child pointers
// that lead back up the path, a truncated file, record numbers that do not fit. Every request ends
// with an error status and the registers naming the page load, and none of them hangs.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

constexpr uint32_t kEntry = 108;  // key length 100

uint32_t get(const std::string& f, size_t at) { return engine::get32(reinterpret_cast<const uint8_t*>(f.data()) + at); }
void put(std::string& f, size_t at, uint32_t v) { engine::put32(reinterpret_cast<uint8_t*>(f.data()) + at, v); }
size_t entry_at(uint32_t page, int i) { return page * 512u + 4 + static_cast<uint32_t>(i - 1) * kEntry; }

// The pages along the leftmost path of the tree, root first.
std::vector<uint32_t> leftmost_path(const std::string& f) {
  std::vector<uint32_t> path{get(f, 0)};
  while (path.size() < 10) {
    uint32_t child = get(f, entry_at(path.back(), 1));
    if (child == 0) break;
    path.push_back(child);
  }
  return path;
}

struct Damage {
  const char* what;
  std::function<void(std::string&, const std::vector<uint32_t>& path)> apply;
  uint16_t code;
  const char* probe = "K101";  // a key whose search path meets the damage
};

class IndexDamage : public IndexTest {
 protected:
  void SetUp() override {
    make("C:\\GOOD.NDX", 100);
    for (uint16_t r = 1; r <= 40; ++r) ASSERT_EQ(add("K" + std::to_string(100 + r), r), 0);
    ASSERT_EQ(close(), 0);
    good_ = engine.host_bytes('C', "GOOD.NDX");
    path_ = leftmost_path(good_);
    ASSERT_GE(path_.size(), 3u);
  }
  std::string good_;
  std::vector<uint32_t> path_;
};

TEST_F(IndexDamage, EveryRequestOnADamagedTreeEndsWithAnError) {
  const Damage damages[] = {
      {"leaf count beyond the page", [](std::string& f, auto& p) { f[p.back() * 512] = static_cast<char>(200); },
       0x223},
      {"interior count beyond the page", [](std::string& f, auto& p) { f[p[0] * 512] = 5; }, 0x223},
      {"child beyond the file", [](std::string& f, auto& p) { put(f, entry_at(p[0], 1), 5000); }, 0x251},
      {"child number far beyond any file", [](std::string& f, auto& p) { put(f, entry_at(p[1], 1), 0xFFFFFFF0u); },
       0x251},
      {"child page 0 after the first entry",
       [](std::string& f, auto& p) {
         for (int i = 2; i <= f[p[0] * 512] + 1; ++i) put(f, entry_at(p[0], i), 0);
       },
       0x223, "K140"},
      {"root is its own child", [](std::string& f, auto& p) { put(f, entry_at(p[0], 1), p[0]); }, 0x223},
      {"grandchild points back to the root", [](std::string& f, auto& p) { put(f, entry_at(p[1], 1), p[0]); }, 0x223},
      {"truncated: the root lies beyond the end", [](std::string& f, auto&) { f.resize(2 * 512); }, 0x251},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string f = good_;
    d.apply(f, path_);
    engine.write_host_bytes('C', "BAD.NDX", f);
    ASSERT_EQ(open("C:\\BAD.NDX"), 0);
    int16_t end = 0;
    Walk walked = walk(0, &end);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(location(), 2705);
    EXPECT_EQ(code(), d.code);
    EXPECT_LT(walked.size(), 40u);
    walk_back(0, &end);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(find(d.probe).status, 1);
    EXPECT_EQ(location(), 2705);
    EXPECT_EQ(add(d.probe, 99), 1);
    EXPECT_EQ(remove(d.probe, 1), 1);
    EXPECT_EQ(current().status, 11);  // a failure leaves the position before the first key
    EXPECT_EQ(close(), 0);
  }
}

TEST_F(IndexDamage, ARecordNumberBeyondSixteenBitsIsReportedButPassedOn) {
  std::string f = good_;
  put(f, entry_at(path_.back(), 1) + 4, 70000);
  engine.write_host_bytes('C', "BIG.NDX", f);
  ASSERT_EQ(open("C:\\BIG.NDX"), 0);
  KeyResult r = next();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.record, 70000 - 65536);
  EXPECT_EQ(location(), 1);
  EXPECT_EQ(code(), 0x24);
  EXPECT_EQ(next().record, 2);  // the position moved on all the same
}

}  // namespace
}  // namespace kv::test
