// Index files shared with another program, both ways: indexes the engine writes (several levels
// deep after thousands of random adds and deletes; character, numeric and date keys) are walked by
// the Perl module XBase::Index with the same keys in the same order and the same record numbers; the
// public indexes written by a DOS program are opened, walked both ways, searched, extended and closed
// by the engine and stay readable by XBase::Index; indexes built from collected keys in one pass read
// as the same keys added one by one, for the engine and for XBase::Index, and take adds and deletes
// afterwards. The driver is tests/peers/walk_index.pl.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "tests/engine/index_test_support.h"
#include "tests/engine/peer_support.h"

namespace kv::test {
namespace {

bool xbase_available() { return run_command("perl -MXBase::Index -e 1").exit_code == 0; }

#define KV_REQUIRE_XBASE()                                                                 \
  do {                                                                                     \
    if (!xbase_available()) {                                                              \
      if (peers_required()) FAIL() << "XBase::Index (libdbd-xbase-perl) is not installed"; \
      GTEST_SKIP() << "XBase::Index is not installed (scripts/install-deps.sh --peers)";   \
    }                                                                                      \
  } while (0)

// One entry as walk_index.pl prints it: hex of a character key, %.17g of a numeric one.
using Line = std::pair<std::string, uint32_t>;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string unhex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

std::string number_text(const std::string& key) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", key_number(key));
  return text;
}

std::vector<Line> xbase_walk(const std::filesystem::path& file) {
  RunResult r = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(file));
  EXPECT_EQ(r.exit_code, 0) << file;
  std::vector<Line> lines;
  size_t at = r.output.find('\n');  // after the type line
  while (at != std::string::npos && at + 1 < r.output.size()) {
    size_t end = r.output.find('\n', at + 1);
    std::string line = r.output.substr(at + 1, end - at - 1);
    size_t tab = line.find('\t');
    if (tab != std::string::npos) lines.emplace_back(line.substr(0, tab), std::stoul(line.substr(tab + 1)));
    at = end;
  }
  return lines;
}

// The model: raw keys with their record numbers in index order; a new entry goes after every
// entry whose key is not greater (equal keys keep their order of arrival).
struct Model {
  engine::KeyComparer compare;
  std::vector<std::pair<std::string, uint32_t>> entries;

  bool less(const std::string& a, const std::string& b) const {
    return compare(reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data())) ==
           engine::KeyOrder::kLess;
  }
  void add(const std::string& key, uint32_t record) {
    auto at = std::upper_bound(entries.begin(), entries.end(), key,
                               [&](const std::string& k, const auto& e) { return less(k, e.first); });
    entries.insert(at, {key, record});
  }
  void remove(const std::string& key, uint32_t record) {
    auto it = std::find(entries.begin(), entries.end(), std::make_pair(key, record));
    ASSERT_NE(it, entries.end());
    entries.erase(it);
  }
  std::vector<Line> lines(bool numeric) const {
    std::vector<Line> out;
    for (const auto& [key, record] : entries) out.emplace_back(numeric ? number_text(key) : hex(key), record);
    return out;
  }
};

class IndexPeer : public IndexTest {
 protected:
  void SetUp() override { KV_REQUIRE_XBASE(); }

  // The engine's walk of slot 0 in walk_index.pl's form, forwards or backwards.
  std::vector<Line> engine_walk(bool numeric, bool backwards = false) {
    std::vector<Line> lines;
    backwards ? bottom() : top();
    for (;;) {
      KeyResult r = backwards ? previous() : next();
      if (r.status != 0) break;
      std::string raw = key_buffer();
      lines.emplace_back(numeric ? number_text(raw) : hex(raw), r.record);
    }
    if (backwards) std::reverse(lines.begin(), lines.end());
    return lines;
  }
  // Adds the raw key: a text of key length bytes or the 8 bytes of a number.
  int16_t add_raw(const std::string& raw, uint16_t record) {
    engine.put(engine.key_buffer(0), raw);
    int16_t s = -1;
    client::AddKey(pc, s, 0, record);
    return s;
  }
  int16_t remove_raw(const std::string& raw, uint16_t record) {
    engine.put(engine.key_buffer(0), raw);
    int16_t s = -1;
    client::DeleteKey(pc, s, 0, record);
    return s;
  }

  // Every seventh key is found on its first (oldest) entry; past the largest key there is nothing.
  void expect_finds(const Model& model, bool numeric) {
    for (size_t i = 0; i < model.entries.size(); i += 7) {
      const std::string& raw = model.entries[i].first;
      auto first =
          std::find_if(model.entries.begin(), model.entries.end(), [&](const auto& e) { return e.first == raw; });
      engine.put(engine.key_buffer(0), raw);
      KeyResult r;
      client::FindKey(pc, r.status, 0, r.record);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.record, first->second);
    }
    engine.put(engine.key_buffer(0), numeric ? number_key(1e9) : std::string(key_length(0), '~'));
    KeyResult past;
    client::FindKey(pc, past.status, 0, past.record);
    EXPECT_EQ(past.status, 9);
  }
  // Enough new keys to split pages and the root, and some of the old ones deleted.
  void extend(Model& model, bool numeric) {
    std::mt19937 random(11);
    for (uint16_t record = 1000; record < 1400; ++record) {
      std::string key =
          numeric ? number_key(900.0 + static_cast<double>(random() % 300))
                  : std::string(1, static_cast<char>('0' + random() % 10)) + static_cast<char>('a' + random() % 26);
      key.resize(key_length(0), ' ');
      ASSERT_EQ(add_raw(key, record), 0);
      model.add(key, record);
    }
    for (int i = 0; i < 20; ++i) {
      auto victim = model.entries[random() % model.entries.size()];
      ASSERT_EQ(remove_raw(victim.first, static_cast<uint16_t>(victim.second)), 0);
      model.remove(victim.first, victim.second);
    }
  }
};

struct KeyKind {
  const char* name;
  char type;
  int length;
  std::string (*make)(std::mt19937&);
};

std::string character_key(std::mt19937& random) {
  std::string key(1 + random() % 20, ' ');
  for (char& c : key) c = static_cast<char>('A' + random() % 26);
  key.resize(20, ' ');
  return key;
}
std::string numeric_key(std::mt19937& random) {
  return number_key((static_cast<double>(random() % 2000001) - 1000000.0) / 8.0);
}
std::string date_key(std::mt19937& random) { return number_key(2440588.0 + static_cast<double>(random() % 30000)); }

TEST_F(IndexPeer, IndexesTheEngineWritesAreWalkedByXBaseIndex) {
  const KeyKind kinds[] = {
      {"character", 'C', 20, character_key}, {"numeric", 'N', 8, numeric_key}, {"date", 'D', 8, date_key}};
  for (const KeyKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string host_name = std::string(1, static_cast<char>(std::toupper(kind.name[0]))) + "PEER.NDX";
    const std::string name = "C:\\" + host_name;
    ASSERT_EQ(create(name, kind.length, kind.type), 0);
    ASSERT_EQ(open(name), 0);
    const bool numeric = kind.type != 'C';
    Model model{{static_cast<uint8_t>(numeric ? 1 : 0), static_cast<size_t>(kind.length), false}, {}};
    std::mt19937 random(7);
    for (uint16_t record = 1; record <= 3000; ++record) {
      std::string key = kind.make(random);
      ASSERT_EQ(add_raw(key, record), 0);
      model.add(key, record);
      if (record % 3 == 0) {  // and a deletion of a random entry for every third add
        auto victim = model.entries[random() % model.entries.size()];
        ASSERT_EQ(remove_raw(victim.first, static_cast<uint16_t>(victim.second)), 0);
        model.remove(victim.first, victim.second);
      }
    }
    ASSERT_EQ(close(), 0);
    std::filesystem::path file = engine.host_file('C', host_name);
    TreeCheck tree = check_tree(engine.host_bytes('C', host_name));
    EXPECT_GE(tree.depth, 3);
    EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
    EXPECT_EQ(xbase_walk(file), model.lines(numeric));
  }
}

// The keys of records 1..count handed over in batches of 100 through a far buffer, then the build.
int16_t build_from(pc::Machine& pc, const std::vector<std::string>& keys) {
  uint16_t segment = 0;
  client::far_allocate(pc, segment, 100 * (4 + 100));
  int16_t s = 0;
  for (size_t first = 0; first < keys.size() && s == 0; first += 100) {
    std::string batch;
    const size_t last = std::min(keys.size(), first + 100);
    for (size_t i = first; i < last; ++i) {
      const auto record = static_cast<uint32_t>(i + 1);
      for (int shift = 0; shift < 32; shift += 8) batch += static_cast<char>((record >> shift) & 0xFF);
      batch += keys[i];
    }
    client::copy_to_far(pc, segment, 0, batch);
    client::CollectKeys(pc, s, 0, segment, static_cast<uint16_t>(last - first));
  }
  if (s == 0) client::BuildFromKeys(pc, s, 0);
  client::far_free(pc, segment);
  return s;
}

// Few distinct keys, so that equal keys (in folded order also those that differ in case) must keep
// the order of their records.
std::string repeating_key(std::mt19937& random) {
  std::string key = random() % 2 ? "Smith" : "SMITH";
  key += static_cast<char>('a' + random() % 5);
  key.resize(20, ' ');
  return key;
}

TEST_F(IndexPeer, IndexesBuiltFromCollectedKeysReadAsKeysAddedOneByOne) {
  struct Case {
    KeyKind kind;
    int count;
    bool byte_distinct;  // keys equal in folded order are equal byte for byte (what expect_finds needs)
  };
  const Case cases[] = {
      {{"one key", 'C', 20, character_key}, 1, true},      {{"one leaf", 'C', 20, character_key}, 16, true},
      {{"character", 'C', 20, character_key}, 3000, true}, {{"repeating", 'C', 20, repeating_key}, 3000, false},
      {{"numeric", 'N', 8, numeric_key}, 3000, true},      {{"date", 'D', 8, date_key}, 3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.name);
    ASSERT_EQ(create("C:\\BUILT.NDX", c.kind.length, c.kind.type), 0);
    ASSERT_EQ(open("C:\\BUILT.NDX"), 0);
    const bool numeric = c.kind.type != 'C';
    Model model{{static_cast<uint8_t>(numeric ? 1 : 0), static_cast<size_t>(c.kind.length), false}, {}};
    std::mt19937 random(5);
    std::vector<std::string> keys;
    for (int i = 0; i < c.count; ++i) keys.push_back(c.kind.make(random));
    for (size_t i = 0; i < keys.size(); ++i) model.add(keys[i], static_cast<uint32_t>(i + 1));
    ASSERT_EQ(build_from(pc, keys), 0) << location();
    EXPECT_EQ(engine_walk(numeric), model.lines(numeric));
    EXPECT_EQ(engine_walk(numeric, true), model.lines(numeric));
    if (c.byte_distinct) expect_finds(model, numeric);
    ASSERT_EQ(close(), 0);
    const std::filesystem::path file = engine.host_file('C', "BUILT.NDX");
    TreeCheck tree = check_tree(engine.host_bytes('C', "BUILT.NDX"));
    EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
    EXPECT_EQ(xbase_walk(file), model.lines(numeric));

    ASSERT_EQ(open("C:\\BUILT.NDX"), 0);
    extend(model, numeric);
    EXPECT_EQ(engine_walk(numeric), model.lines(numeric));
    ASSERT_EQ(close(), 0);
    tree = check_tree(engine.host_bytes('C', "BUILT.NDX"));
    EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
    EXPECT_EQ(xbase_walk(file), model.lines(numeric));
    std::filesystem::remove(file);
  }
}

struct Fixture {
  const char* file;
  bool numeric;
};

TEST_F(IndexPeer, PublicIndexesAreWalkedSearchedExtendedAndStayReadable) {
  const Fixture fixtures[] = {{"ndx-char.ndx", false}, {"ndx-num.ndx", true}, {"ndx-date.ndx", true}};
  const std::filesystem::path source = std::string(KV_PUBLIC_FIXTURES_DIR) + "/incubus__DBD-XBase/t";
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.file);
    std::filesystem::copy_file(source / f.file, engine.host_file('C', "PUBLIC.NDX"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(engine.host_file('C', "PUBLIC.NDX"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::vector<Line> original = xbase_walk(source / f.file);
    ASSERT_FALSE(original.empty());
    ASSERT_EQ(open("C:\\PUBLIC.NDX"), 0) << location();
    EXPECT_EQ(engine_walk(f.numeric), original);
    EXPECT_EQ(engine_walk(f.numeric, true), original);

    Model model{{static_cast<uint8_t>(f.numeric ? 1 : 0), key_length(0), false}, {}};
    for (const Line& line : original) {
      model.entries.emplace_back(f.numeric ? number_key(std::stod(line.first)) : unhex(line.first), line.second);
    }
    expect_finds(model, f.numeric);
    extend(model, f.numeric);
    EXPECT_EQ(engine_walk(f.numeric), model.lines(f.numeric));
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(xbase_walk(engine.host_file('C', "PUBLIC.NDX")), model.lines(f.numeric));
  }
}

}  // namespace
}  // namespace kv::test
