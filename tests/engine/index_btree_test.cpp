// Index files through the request interface: creating and opening (the header, its checks), adding
// keys with page and root splits and duplicates, deleting with page removal, root collapse and the
// empty index, flush and close.
#include <gtest/gtest.h>

#include <functional>

#include "engine/index_file.h"
#include "engine/kvrti.h"
#include "tests/engine/index_test_support.h"

namespace kv::test {
namespace {

using Btree = IndexTest;

// The offset counts bytes from the start of the file image, and four bytes must exist from there
// on, since the length is not checked here. The create test asserts the file size before it reads
// any field for that reason.
uint32_t le32(const std::string& bytes, size_t at) {
  return engine::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}
// The low byte comes first: 90h 01h gives 0190h, which is 400. Both bytes pass through uint8_t
// because a signed char from 80h up would widen to a negative number and spoil the high bits.
uint16_t le16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// One create request and its outcome. The last three fields are compared only for a created file,
// so the refused rows leave them at 0.
struct CreateCase {
  const char* what;
  int key_length;
  char type;
  std::string expression;
  int16_t status;
  uint16_t location;  // 0: created
  uint16_t stored_length = 0, per_page = 0, key_type = 0;
};

// The expected entries per page follow from the 512-byte page: a 4-byte count, then entries of key
// length + 8 bytes. For 10-byte keys, 28 entries of 18 bytes end at byte 508, while 29 would need
// 526. For 100-byte keys, 4 entries of 108 bytes fit and a fifth does not. Date and numeric rows
// pass other lengths on purpose: 8 is stored whatever was asked for.
TEST_F(Btree, CreateWritesTheHeaderAndAnEmptyRoot) {
  const CreateCase cases[] = {
      {"character key", 10, 'C', "NAME", 0, 0, 10, 28, 0},
      {"lower-case type letter", 20, 'c', "UPPER(NAME)", 0, 0, 20, 18, 0},
      {"date keys are 8 bytes", 3, 'D', "BORN", 0, 0, 8, 31, 1},
      {"numeric keys are 8 bytes", 50, 'n', "PAY", 0, 0, 8, 31, 1},
      {"longest character key", 100, 'C', "NOTE", 0, 0, 100, 4, 0},
      {"255-character expression", 10, 'C', std::string(255, 'X'), 0, 0, 10, 28, 0},
      {"key length 101", 101, 'C', "NAME", 1, 1302},
      {"key length 0", 0, 'C', "NAME", 1, 1302},
      {"unknown type", 10, 'X', "NAME", 1, 1301},
      {"empty expression", 10, 'C', "", 6, 1304},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The created rows leave this file behind. Without the removal, the check that a refused
    // create made no file would find the one from an earlier row.
    std::filesystem::remove(engine.host_file('C', "NEW.NDX"));
    int16_t s = -1;
    client::CreateIndex(pc, s, "C:\\NEW.NDX", c.expression, static_cast<int16_t>(c.key_length), c.type);
    EXPECT_EQ(s, c.status);
    if (c.location != 0) {
      EXPECT_EQ(location(), c.location);
      EXPECT_EQ(code(), 0x224);
      EXPECT_FALSE(std::filesystem::exists(engine.host_file('C', "NEW.NDX")));
      continue;
    }
    std::string f = engine.host_bytes('C', "NEW.NDX");
    // Two pages of 512 bytes: the header is page 0 and the root is page 1, so the next page to
    // hand out is 2.
    ASSERT_EQ(f.size(), 1024u);
    EXPECT_EQ(le32(f, 0), 1u);
    EXPECT_EQ(le32(f, 4), 2u);
    EXPECT_EQ(le32(f, 8), 0u);
    EXPECT_EQ(le16(f, 12), c.stored_length);
    EXPECT_EQ(le16(f, 14), c.per_page);
    EXPECT_EQ(le16(f, 16), c.key_type);
    EXPECT_EQ(le16(f, 18), c.stored_length + 8);
    // The terminating zero is compared too, which makes the longest row cover 256 bytes from
    // offset 24.
    EXPECT_EQ(f.substr(24, c.expression.size() + 1), c.expression + '\0');
    EXPECT_EQ(f.substr(512), std::string(512, '\0'));  // page 1: the empty root
  }
  // The arguments are valid here and the directory is missing, so the failure carries another
  // location and code than the refused arguments above.
  int16_t s = -1;
  client::CreateIndex(pc, s, "C:\\NO\\SUCH\\DIR.NDX", "NAME", 10, 'C');
  EXPECT_EQ(s, 1);
  EXPECT_EQ(location(), 1305);
  EXPECT_EQ(code(), 0x211);
}

// One way to spoil a good index file, given as an edit on a copy of its bytes, and the error that
// opening the result must give.
struct OpenCase {
  const char* what;
  std::function<void(std::string&)> damage;
  int16_t status;
  uint16_t location, code;
};

// The good file has key length 10, 28 entries per page and entry size 18. Each header edit changes
// one low byte and leaves the rest consistent, so a row breaks a single rule: 29 entries exceed
// the 28 that fit, 17 is less than 10 + 8, and key type 1 clashes with a key length that is not 8.
TEST_F(Btree, OpenRefusesHeadersItCannotUse) {
  ASSERT_EQ(create("C:\\GOOD.NDX", 10), 0);
  const std::string good = engine.host_bytes('C', "GOOD.NDX");
  const OpenCase cases[] = {
      {"truncated header", [](std::string& f) { f.resize(100); }, 1, 1404, 0x251},
      {"empty file", [](std::string& f) { f.clear(); }, 1, 1404, 0x251},
      {"key type 2", [](std::string& f) { f[16] = 2; }, 5, 1405, 0x213},
      {"no entries per page", [](std::string& f) { f[14] = 0; }, 5, 1405, 0x213},
      {"more entries than a page holds", [](std::string& f) { f[14] = 29; }, 5, 1405, 0x213},
      {"entry size below key length + 8", [](std::string& f) { f[18] = 17; }, 5, 1405, 0x213},
      {"numeric key of 10 bytes", [](std::string& f) { f[16] = 1; }, 5, 1405, 0x213},
      {"next page 0", [](std::string& f) { f[4] = 0; }, 5, 1405, 0x213},
  };
  auto state = engine::resident_engine(pc);
  // A refused open must give back whatever memory it took. The block count is compared after every
  // row, so a leak shows at the row that caused it.
  const size_t blocks_before = pc.arena().blocks_owned_by(state->residency.psp).size();
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = good;
    c.damage(f);
    engine.write_host_bytes('C', "BAD.NDX", f);
    EXPECT_EQ(open("C:\\BAD.NDX"), c.status);
    EXPECT_EQ(location(), c.location);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(state->index_slot[0], nullptr);
    for (const engine::IndexControl& entry : state->indexes->controls) EXPECT_FALSE(entry.in_use);
    EXPECT_EQ(pc.arena().blocks_owned_by(state->residency.psp).size(), blocks_before);
  }
  EXPECT_EQ(open("C:\\MISSING.NDX"), 1);
  EXPECT_EQ(location(), 1402);
  EXPECT_EQ(code(), 0x221);
  // The pool holds eight open indexes.
  for (int16_t slot = 0; slot < 8; ++slot) ASSERT_EQ(open("C:\\GOOD.NDX", slot), 0);
  // The eight opens above all name one file in different slots, so the limit counts opens and not
  // distinct files.
  EXPECT_EQ(open("C:\\GOOD.NDX", 0), 1);
  EXPECT_EQ(location(), 1401);
  EXPECT_EQ(code(), 0x234);
}

TEST_F(Btree, TheTwentyNinthKeySplitsTheRootLeaf) {
  make("C:\\SPLIT.NDX", 10);
  Walk want;
  for (uint16_t i = 1; i <= 28; ++i) {
    // Starting at 101 keeps the numbers at three digits, so the order of the key text is also the
    // order of the record numbers.
    std::string key = "K" + std::to_string(100 + i);
    ASSERT_EQ(add(key, i), 0);
    want.emplace_back(key, i);
  }
  ASSERT_EQ(flush(), 0);
  EXPECT_EQ(check_tree(engine.host_bytes('C', "SPLIT.NDX")).depth, 1);
  ASSERT_EQ(add("K129", 29), 0);
  want.emplace_back("K129", 29);
  EXPECT_EQ(current().key, "K129");  // the position is on the new entry
  EXPECT_EQ(walk(), want);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "SPLIT.NDX");
  // Pages are taken in order during the split: page 2 becomes the right leaf and page 3 the new
  // root above pages 1 and 2. The next free page is then 4, and the file is four pages long.
  EXPECT_EQ(le32(f, 0), 3u);  // the new root
  EXPECT_EQ(le32(f, 4), 4u);
  EXPECT_EQ(f.size(), 4 * 512u);
  EXPECT_EQ(le32(f, 3 * 512), 1u);           // one key and the rightmost entry
  EXPECT_EQ(le32(f, 3 * 512 + 4), 1u);       // left child: the old root, lower half
  EXPECT_EQ(le32(f, 3 * 512 + 4 + 18), 2u);  // right child: the new page
  EXPECT_EQ(le32(f, 1 * 512), 14u);
  EXPECT_EQ(le32(f, 2 * 512), 15u);
  TreeCheck tree = check_tree(f);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
  EXPECT_EQ(tree.depth, 2);
}

// An entry is the key together with its record number. Adding the same pair again succeeds without
// storing it, while the same key with another record goes behind the earlier ones: 7 stays before
// 3.
TEST_F(Btree, DuplicatesKeepTheirOrderAndTheSameEntryIsStoredOnce) {
  make("C:\\DUPS.NDX", 10);
  ASSERT_EQ(add("SMITH", 7), 0);
  ASSERT_EQ(add("SMITH", 7), 0);
  ASSERT_EQ(add("SMITH", 3), 0);
  EXPECT_EQ(walk(), (Walk{{"SMITH", 7}, {"SMITH", 3}}));
  // A run of one key over many pages: arrival order throughout, and a repeated entry far from the
  // insertion point is still found and not stored again.
  Walk want{{"SMITH", 7}, {"SMITH", 3}};
  // These 200 entries bring the run to 202, which needs at least 8 leaves at 28 entries each.
  for (uint16_t r = 100; r < 300; ++r) {
    ASSERT_EQ(add("SMITH", r), 0);
    want.emplace_back("SMITH", r);
  }
  for (uint16_t r : std::initializer_list<uint16_t>{7, 3, 100, 150, 299}) ASSERT_EQ(add("SMITH", r), 0);
  EXPECT_EQ(walk(), want);
  EXPECT_EQ(walk_back(), Walk(want.rbegin(), want.rend()));
  ASSERT_EQ(close(), 0);
  TreeCheck tree = check_tree(engine.host_bytes('C', "DUPS.NDX"));
  EXPECT_GE(tree.depth, 2);
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
}

TEST_F(Btree, DeleteFindsEntriesAmongDuplicatesOnAnyPage) {
  make("C:\\DEL.NDX", 10);
  Walk want;
  for (uint16_t r = 1; r <= 120; ++r) {
    ASSERT_EQ(add(r % 2 ? "ODD" : "EVEN", r), 0);
  }
  for (uint16_t r = 2; r <= 120; r += 2) want.emplace_back("EVEN", r);
  for (uint16_t r = 1; r <= 120; r += 2) want.emplace_back("ODD", r);
  // The first, a middle and the last entry of each run of 60 are deleted, so the search must match
  // record numbers across pages and not stop at the first equal key.
  for (uint16_t r : std::initializer_list<uint16_t>{2, 60, 120, 1, 61, 119}) {
    ASSERT_EQ(remove(r % 2 ? "ODD" : "EVEN", r), 0) << r;
    want.erase(std::find(want.begin(), want.end(), std::make_pair(std::string(r % 2 ? "ODD" : "EVEN"), r)));
  }
  EXPECT_EQ(walk(), want);
  // Not there: the key with another record number, a key between, a key beyond.
  for (auto [key, record] : std::vector<std::pair<std::string, uint16_t>>{{"ODD", 2}, {"MIDDLE", 1}, {"ZZZ", 1}}) {
    EXPECT_EQ(remove(key, record), 7) << key;
    EXPECT_EQ(location(), 1702);
    EXPECT_EQ(code(), 0x225);
  }
}

TEST_F(Btree, DeleteLeavesThePositionBeforeTheFirstKey) {
  make("C:\\POS.NDX", 10);
  for (const char* key : {"B", "C", "A", "D"}) ASSERT_EQ(add(key, 1), 0);
  find("C");
  ASSERT_EQ(remove("D", 1), 0);
  EXPECT_EQ(next().key, "A");
  // If the position had stayed on B, the next key would be C; A shows that the failed delete reset
  // it.
  find("B");
  EXPECT_EQ(remove("X", 1), 7);  // also when nothing was deleted
  EXPECT_EQ(next().key, "A");
}

TEST_F(Btree, EmptiedIndexRestartsAtPageOneAndGrowsAgain) {
  make("C:\\EMPTY.NDX", 10);
  // On an index without keys the refusal has its own location, 1701, where a key missing from a
  // filled index gives 1702.
  EXPECT_EQ(remove("NOTHING", 1), 7);
  EXPECT_EQ(location(), 1701);
  for (uint16_t r = 1; r <= 100; ++r) ASSERT_EQ(add("K" + std::to_string(r), r), 0);
  for (uint16_t r = 1; r <= 100; ++r) ASSERT_EQ(remove("K" + std::to_string(r), r), 0) << r;
  int16_t end = 0;
  EXPECT_TRUE(walk(0, &end).empty());
  EXPECT_EQ(end, 7);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "EMPTY.NDX");
  EXPECT_EQ(le32(f, 0), 1u);
  EXPECT_EQ(le32(f, 4), 2u);
  EXPECT_EQ(le32(f, 512), 0u);
  EXPECT_GT(f.size(), 1024u);  // the old pages stay as free space
  // New splits take pages from 2 on again.
  ASSERT_EQ(open("C:\\EMPTY.NDX"), 0);
  // Forty keys need one split: 28 fill page 1, and the 29th takes page 2 for the right leaf and
  // page 3 for the root. The other 11 fit wherever they sort, since even the leaf of 15 grows to
  // 26 at most.
  for (uint16_t r = 1; r <= 40; ++r) ASSERT_EQ(add("N" + std::to_string(r), r), 0);
  ASSERT_EQ(close(), 0);
  f = engine.host_bytes('C', "EMPTY.NDX");
  EXPECT_EQ(le32(f, 0), 3u);
  EXPECT_EQ(le32(f, 4), 4u);
  TreeCheck tree = check_tree(f);
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
  EXPECT_EQ(tree.entries.size(), 40u);
}

TEST_F(Btree, RootWithOneChildLeftGivesWayToIt) {
  make("C:\\SHRINK.NDX", 10);
  for (uint16_t r = 1; r <= 29; ++r) ASSERT_EQ(add("K" + std::to_string(100 + r), r), 0);
  // The right leaf (K115..K129) empties: the root keeps one child, which becomes the root.
  for (uint16_t r = 29; r >= 15; --r) ASSERT_EQ(remove("K" + std::to_string(100 + r), r), 0) << r;
  Walk want;
  for (uint16_t r = 1; r <= 14; ++r) want.emplace_back("K" + std::to_string(100 + r), r);
  EXPECT_EQ(walk(), want);
  EXPECT_EQ(walk_back(), Walk(want.rbegin(), want.rend()));
  // This key sorts behind all the others and would have belonged to the removed right leaf. Adding
  // it shows that the remaining leaf accepts keys at its end again.
  ASSERT_EQ(add("K200", 200), 0);
  want.emplace_back("K200", 200);
  EXPECT_EQ(walk(), want);
  ASSERT_EQ(close(), 0);
  std::string f = engine.host_bytes('C', "SHRINK.NDX");
  EXPECT_EQ(le32(f, 0), 1u);  // the left leaf is the root now
  TreeCheck tree = check_tree(f);
  EXPECT_EQ(tree.depth, 1);
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
}

TEST_F(Btree, FlushLeavesACompleteTreeOnDisk) {
  make("C:\\FLUSH.NDX", 10);
  // Since 7919 and 1000 share no factor, the 300 keys are distinct, and they arrive out of order:
  // K919, K838, K757 and so on. Splits therefore happen throughout the tree and not just at its
  // right edge.
  for (uint16_t r = 1; r <= 300; ++r) ASSERT_EQ(add("K" + std::to_string(r * 7919 % 1000), r), 0);
  std::string before = engine.host_bytes('C', "FLUSH.NDX");
  ASSERT_EQ(flush(), 0);
  TreeCheck tree = check_tree(engine.host_bytes('C', "FLUSH.NDX"));
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
  EXPECT_EQ(tree.entries.size(), 300u);
  EXPECT_EQ(before.size(), 1024u);  // nothing reached the file before the flush
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(engine.host_bytes('C', "FLUSH.NDX").size(), 512u * tree.next_page);
}

TEST_F(Btree, CloseOnAWriteProtectedDiskReportsTheFailedWrite) {
  ResidentEngine e(TempPcOptions{{'A', 'C'}, {'A'}});
  int16_t s = -1;
  client::CreateIndex(e.pc(), s, "C:\\PROT.NDX", "NAME", 10, 'C');
  ASSERT_EQ(s, 0);
  // The index is made on C: and copied by the host, because the engine itself cannot write to A:.
  std::filesystem::copy_file(e.host_file('C', "PROT.NDX"), e.host_file('A', "PROT.NDX"));
  client::OpenIndex(e.pc(), s, 0, "A:\\PROT.NDX");
  ASSERT_EQ(s, 0);
  for (uint16_t r = 1; r <= 40; ++r) {
    e.put(e.key_buffer(0), ("K" + std::to_string(r) + "          ").substr(0, 10));
    client::AddKey(e.pc(), s, 0, r);
    // Adding still succeeds, although 40 keys already split the root: the changed pages wait in
    // memory, and the flush below is the first to meet the protection.
    ASSERT_EQ(s, 0);
  }
  client::FlushIndex(e.pc(), s, 0);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e.error_location(), 2802);
  EXPECT_EQ(e.error_code(), 0x271);
  EXPECT_EQ(e.dos_error(), 0x31);
  client::CloseIndex(e.pc(), s, 0);
  EXPECT_EQ(s, 4);
  auto state = engine::resident_engine(e.pc());
  EXPECT_EQ(state->index_slot[0], nullptr);  // the control block is free, so the slot is too
  // The copy on C: has not changed since it was created, so equality means that no byte reached
  // A:.
  EXPECT_EQ(e.host_bytes('A', "PROT.NDX"), e.host_bytes('C', "PROT.NDX"));
}

// No flush or close request is made for the index; the shutdown call alone must bring its waiting
// pages to disk and empty the slot.
TEST_F(Btree, EngineShutdownWritesAndClosesOpenIndexes) {
  make("C:\\SHUT.NDX", 10);
  for (uint16_t r = 1; r <= 100; ++r) ASSERT_EQ(add("K" + std::to_string(r), r), 0);
  EXPECT_TRUE(engine::close_all_engine_files(pc));
  auto state = engine::resident_engine(pc);
  EXPECT_EQ(state->index_slot[0], nullptr);
  TreeCheck tree = check_tree(engine.host_bytes('C', "SHUT.NDX"));
  EXPECT_TRUE(tree.faults.empty()) << tree.faults.front();
  EXPECT_EQ(tree.entries.size(), 100u);
}

}  // namespace
}  // namespace kv::test
