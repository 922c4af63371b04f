// Building a whole index at once: 45 CollectKeys and 46 BuildFromKeys.
//
// CollectKeys(status, slot, segment, count) takes `count` entries from segment:0, each a record
// number (4 bytes, little-endian) and a key (the index's key length), and keeps them for the slot.
// BuildFromKeys(status, slot) sorts what was collected with the slot's comparison (ExactCompare
// loaded), equal keys in the order they came, and writes the tree bottom-up in one pass: the leaves
// from the left, then each level above from the largest key of every page below, up to one root.
// The index must be empty (a new index: root 1, next page 2, no key in the root); the tree is written
// from page 2 on, the root last, and the empty page 1 is left behind, so that a build that fails
// half-way leaves the index as empty as it was. The collected entries are dropped by the build, and
// when the slot opens or closes an index.
//
// Fill level: a page gets 9 of every 10 entries it can hold (at least 2). Full pages would make the
// smallest file and the shortest walks, but the first key added into any full leaf splits it; with a
// tenth left free, keys added later mostly find room, and the tree is as deep as a full one for all
// but borderline sizes (65,535 keys of 20 characters: 4,096 leaves, depth 4, where adding them key
// by key gives depth 5). The entries of a level are spread evenly over its pages, so no page but the
// root is left with a single entry or child.
//
// Guarantees:
//   1. The file is an ordinary index: every request, and every later AddKey and DeleteKey, works on it
//      as on one built key by key; a walk gives the keys in the order AddKey would have put them in.
//   2. On failure (a slot without an index, an index that is not empty, a failed write) the index
//      stays empty (its root and page count unchanged, pages past them unused), the levels are
//      released, and the status and error registers say why.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/index_file.h"
#include "engine/index_slots.h"
#include "engine/key_compare.h"
#include "engine/os_layer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint16_t kLocationNotEmpty = 3101;
constexpr uint16_t kLocationRead = 3102;
constexpr uint16_t kLocationSeek = 3103;
constexpr uint16_t kLocationWrite = 3104;
constexpr size_t kRecordBytes = 4;
constexpr size_t kRunPages = 64;  // 32 KiB a write

int slot_of(const Request& r) { return r.integer(1); }

int16_t collect_keys_request(EngineState& e, Request& r) {
  IndexControl* c = index_or_fail(e, slot_of(r));
  if (c == nullptr) return kFailed;
  const size_t entry = kRecordBytes + c->key_length;
  const auto count = static_cast<size_t>(static_cast<uint16_t>(r.integer(3)));
  const uint32_t from = pc::FarPtr{r.segment(2), 0}.address();
  std::vector<uint8_t>& kept = e.collected_keys[static_cast<size_t>(slot_of(r))];
  const size_t at = kept.size();
  kept.resize(at + count * entry);
  e.pc.memory().read_block(from, kept.data() + at, count * entry);
  return kDone;
}

// One level of the tree as it is written: the entries (child or record, key) of its pages.
struct LevelEntry {
  uint32_t link = 0;  // record number in a leaf, child page above
  const uint8_t* key = nullptr;
};

class TreeWriter {
 public:
  TreeWriter(EngineState& e, IndexControl& c) : e_(e), c_(c), fill_(std::max(2, c.entries_per_page * 9 / 10)) {}

  // Writes the tree of `leaves` (sorted); the root's page number, or 0 after a failed write.
  uint32_t write(std::vector<LevelEntry> level) {
    bool leaf = true;
    do {
      level = write_level(level, leaf);
      leaf = false;
    } while (level.size() > 1 && !failed_);
    if (!failed_) write_run();
    return failed_ ? 0 : level.front().link;
  }
  uint32_t next_page() const { return next_page_; }
  int16_t status() const { return failed_; }

 private:
  // The pages of one level; the entries of the level above, one per page written.
  std::vector<LevelEntry> write_level(const std::vector<LevelEntry>& entries, bool leaf) {
    const size_t per_page = static_cast<size_t>(fill_) + (leaf ? 0 : 1);  // an interior page adds its rightmost child
    const size_t n = entries.size();
    const size_t pages = std::max<size_t>(1, (n + per_page - 1) / per_page);
    std::vector<LevelEntry> above;
    for (size_t p = 0; p < pages && !failed_; ++p) {
      const size_t first = n * p / pages, last = n * (p + 1) / pages;
      above.push_back({next_page_, last > first ? entries[last - 1].key : nullptr});
      write_page(entries, first, last, leaf);
    }
    return above;
  }

  void write_page(const std::vector<LevelEntry>& entries, size_t first, size_t last, bool leaf) {
    const size_t entry_size = c_.entry_size;
    const size_t at = run_.size();
    run_.resize(at + kPageBytes, 0);
    uint8_t* page = run_.data() + at;
    const size_t count = last - first;
    put32(page, static_cast<uint32_t>(leaf || count == 0 ? count : count - 1));
    for (size_t i = 0; i < count; ++i) {
      uint8_t* entry = page + 4 + i * entry_size;
      const LevelEntry& from = entries[first + i];
      put32(entry, leaf ? 0 : from.link);
      // The rightmost child of an interior page keeps its key only where the entry fits the page.
      if (4 + (i + 1) * entry_size > kPageBytes) break;
      put32(entry + 4, leaf ? from.link : 0);
      std::memcpy(entry + kEntryHeaderBytes, from.key, c_.key_length);
    }
    ++next_page_;
    if (run_.size() >= kRunPages * kPageBytes) write_run();
  }

  void write_run() {
    if (run_.empty() || failed_) return;
    if (os::seek(e_, c_.handle, static_cast<int32_t>(run_first_ * kPageBytes), 0) < 0) {
      failed_ = fail(e_.regs, kFailed, kLocationSeek, index_error::kCodeSeek);
    } else if (os::write_bytes(e_, c_.handle, run_) != static_cast<int32_t>(run_.size())) {
      failed_ = fail(e_.regs, kWriteFailed, kLocationWrite, index_error::kCodeWrite);
    }
    run_first_ = next_page_;
    run_.clear();
  }

  EngineState& e_;
  IndexControl& c_;
  int fill_;
  uint32_t next_page_ = 2;  // page 1, the empty root, stays as it is until the new tree is whole
  uint32_t run_first_ = 2;
  std::vector<uint8_t> run_;
  int16_t failed_ = 0;
};

// A new index: the root is page 1, no page was ever split off, and the root holds no key. What the
// levels changed is written first, so that releasing them afterwards loses nothing.
int16_t check_empty(EngineState& e, IndexControl& c) {
  if (c.root != 1 || c.next_page != 2) return fail(e.regs, kFailed, kLocationNotEmpty, index_error::kCodeBadParameter);
  int16_t status = flush_index(e, c);
  if (status != kDone) return status;
  status = load_page(e, c, 0, 1);
  if (status != kDone) return status;
  if (page_at(e, c, 0).count() != 0) return fail(e.regs, kFailed, kLocationNotEmpty, index_error::kCodeBadParameter);
  return kDone;
}

int16_t build(EngineState& e, IndexControl& c, const std::vector<uint8_t>& kept) {
  int16_t status = check_empty(e, c);
  release_levels(e, c);
  if (status != kDone || kept.empty()) return status;
  const size_t entry = kRecordBytes + c.key_length;
  std::vector<LevelEntry> leaves(kept.size() / entry);
  for (size_t i = 0; i < leaves.size(); ++i) leaves[i] = {get32(&kept[i * entry]), &kept[i * entry + kRecordBytes]};
  const KeyComparer compare{c.key_type, c.key_length, e.regs.exact_compare != 0};
  std::stable_sort(leaves.begin(), leaves.end(), [&compare](const LevelEntry& a, const LevelEntry& b) {
    return compare(a.key, b.key) == KeyOrder::kLess;
  });
  TreeWriter writer(e, c);
  const uint32_t root = writer.write(std::move(leaves));
  if (root == 0) return writer.status();
  c.cache.clear();  // images of the empty index, or of pages an emptied one left behind
  c.root = root;
  c.next_page = writer.next_page();
  c.page_limit = std::max(c.page_limit, c.next_page);
  c.file_pages = std::max(c.file_pages, c.next_page);
  return kDone;
}

int16_t build_from_keys_request(EngineState& e, Request& r) {
  std::vector<uint8_t> kept = std::move(e.collected_keys[static_cast<size_t>(slot_of(r))]);
  e.collected_keys[static_cast<size_t>(slot_of(r))].clear();
  IndexControl* c = index_or_fail(e, slot_of(r));
  if (c == nullptr) return kFailed;
  return build(e, *c, kept);
}

}  // namespace

void add_bulk_index_requests(RequestTable& t) {
  t[CollectKeys] = collect_keys_request;
  t[BuildFromKeys] = build_from_keys_request;
}

}  // namespace kv::engine
