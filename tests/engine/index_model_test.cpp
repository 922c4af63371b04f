// Thousands of random adds and deletes against a model (a std::multimap, which keeps equal keys in
// order of arrival as the index does), checked by walking the index both ways and by reading the
// file's tree.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

struct ModelCase {
  int key_length;
  int distinct_keys;  // few distinct keys make long runs of duplicates across pages
  int operations;
  unsigned seed;
};

class IndexModel : public IndexTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  using Model = std::multimap<std::string, uint16_t>;

  static Walk expected(const Model& model) { return Walk(model.begin(), model.end()); }
  static std::vector<uint16_t> records_of(const Model& model, const std::string& key) {
    std::vector<uint16_t> records;
    for (auto [it, end] = model.equal_range(key); it != end; ++it) records.push_back(it->second);
    return records;
  }
  static Walk reversed(Walk w) { return Walk(w.rbegin(), w.rend()); }

  void check(const Model& model, const std::string& when) {
    SCOPED_TRACE(when);
    Walk want = expected(model);
    int16_t end = -1;
    ASSERT_EQ(walk(0, &end), want);
    EXPECT_EQ(end, want.empty() ? 7 : 9);
    ASSERT_EQ(walk_back(0, &end), reversed(want));
    ASSERT_EQ(flush(), 0);
    TreeCheck tree = check_tree(engine.host_bytes('C', "MODEL.NDX"));
    EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
    EXPECT_EQ(tree.entries.size(), want.size());
  }
};

TEST_P(IndexModel, RandomAddsAndDeletesMatchTheModel) {
  const ModelCase& p = GetParam();
  make("C:\\MODEL.NDX", p.key_length);
  std::mt19937 random(p.seed);
  Model model;
  std::vector<std::pair<std::string, uint16_t>> stored;
  uint16_t next_record = 1;
  for (int op = 1; op <= p.operations; ++op) {
    bool do_add = stored.empty() || random() % 100 < 60;
    if (do_add) {
      std::string key = "K" + std::to_string(random() % static_cast<unsigned>(p.distinct_keys));
      // Now and then the same key with a record number it already has: stored once.
      std::vector<uint16_t> existing = records_of(model, key);
      bool again = !existing.empty() && random() % 10 == 0;
      uint16_t record = again ? existing[random() % existing.size()] : next_record++;
      ASSERT_EQ(add(key, record), 0) << "add " << key << " " << record;
      if (!again) {
        model.emplace(key, record);
        stored.emplace_back(key, record);
      }
    } else {
      size_t pick = random() % stored.size();
      auto [key, record] = stored[pick];
      stored.erase(stored.begin() + static_cast<long>(pick));
      ASSERT_EQ(remove(key, record), 0) << "delete " << key << " " << record << " at op " << op;
      auto [it, end] = model.equal_range(key);
      while (it != end && it->second != record) ++it;
      ASSERT_NE(it, end);
      model.erase(it);
      // A key that is not there any more.
      if (random() % 20 == 0) {
        EXPECT_EQ(remove(key, record), 7);
        EXPECT_EQ(location(), model.empty() ? 1701 : 1702);  // an empty root has nothing to scan
      }
    }
    if (op % (p.operations / 4) == 0) check(model, "after " + std::to_string(op) + " operations");
  }
  // Empty it completely: the file's root goes back to 1 and the counter to 2.
  for (auto [key, record] : stored) ASSERT_EQ(remove(key, record), 0) << key << " " << record;
  model.clear();
  check(model, "emptied");
  ASSERT_EQ(close(), 0);
  TreeCheck tree = check_tree(engine.host_bytes('C', "MODEL.NDX"));
  EXPECT_EQ(tree.root, 1u);
  EXPECT_EQ(tree.next_page, 2u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IndexModel,
                         ::testing::Values(ModelCase{10, 100000, 4000, 1}, ModelCase{100, 100000, 3000, 2},
                                           ModelCase{100, 7, 3000, 3}, ModelCase{20, 40, 5000, 4}),
                         [](const ::testing::TestParamInfo<ModelCase>& param_info) {
                           return "Key" + std::to_string(param_info.param.key_length) + "Distinct" +
                                  std::to_string(param_info.param.distinct_keys) + "Seed" +
                                  std::to_string(param_info.param.seed);
                         });

}  // namespace
}  // namespace kv::test
