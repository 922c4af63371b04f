// Adding keys: the descent, the insertion into a page, page splits and root splits; see
// index_btree.h. Deletion is in index_delete.cpp.
#include "engine/index_btree.h"

#include <algorithm>
#include <cstring>

#include "engine/index_navigation.h"
#include "engine/key_compare.h"
#include "engine/os_layer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

using namespace index_error;

// An internal outcome of the descent: the leaf is reached, but equal keys were passed on the way, so
// the same entry may already sit in an earlier subtree; nothing has been changed yet.
constexpr int16_t kCheckDuplicate = -1;

// What a page hands up to its parent after an insertion: A replaces the entry that led to the page,
// B (when there are two) is the entry for its new right sibling.
struct Passed {
  int count = 0;
  Entry a;
  Entry b;
};

struct Adding : KeyTask {
  bool check_duplicates = true;  // false once the whole index has been searched for the entry
  bool passed_equal = false;
};

enum class Stop { kGreater, kSame, kEnd };

struct Scan {
  int at = 0;
  Stop stop = Stop::kEnd;
};

// Entries smaller than the key are passed, equal ones too unless their record number is the new
// one; past entries_per_page entries a page counts as full there.
Scan scan_page(Adding& a, const PageImage& page) {
  const int count = page.count();
  for (int i = 1; i <= count; ++i) {
    if (count > a.c.entries_per_page && i == a.c.entries_per_page + 1) return {i, Stop::kGreater};
    KeyOrder order = a.compare(page.key(i), a.key);
    if (order == KeyOrder::kLess) continue;
    if (order == KeyOrder::kGreater) return {i, Stop::kGreater};
    if (page.record(i) == a.record) return {i, Stop::kSame};
    if (is_interior(page)) a.passed_equal = true;
  }
  return {count, Stop::kEnd};
}

struct SplitPlan {
  int h = 0;              // entries the page keeps before the new entry goes in
  bool into_new = false;  // the new entry goes to the new page
  int kept = 0;           // entries the page holds afterwards
  bool path_in_new = false;
  int path_position = 0;
};

SplitPlan plan_split(int entries_per_page, int i, bool path_before) {
  SplitPlan plan;
  plan.h = entries_per_page / 2;
  plan.into_new = i > plan.h;
  plan.kept = plan.h + (plan.into_new ? 0 : 1);
  int path = i - (path_before ? 1 : 0);
  plan.path_in_new = path > plan.kept;
  plan.path_position = plan.path_in_new ? path - plan.kept : path;
  return plan;
}

// Moves the upper entries of `page` into `right` and inserts `entry` where the plan says.
void distribute(const SplitPlan& plan, PageImage& page, PageImage& right, int i, const Entry& entry) {
  const int count = page.count();
  std::memcpy(right.entry(1), page.entry(plan.h + 1), static_cast<size_t>(count - plan.h) * page.entry_size() + 4);
  right.set_count(count - plan.h);
  page.set_count(plan.h);
  PageImage& target = plan.into_new ? right : page;
  int at = plan.into_new ? i - plan.h : i;
  target.open_gap(at);
  target.put_entry(at, entry.bytes);
  target.set_count(target.count() + 1);
  page.set_child(page.count() + 1, 0);
  right.set_child(right.count() + 1, 0);
}

// Every level moves one level deeper; level 0 takes `buffer` for the new root.
void push_levels_down(IndexControl& c, pc::FarPtr buffer) {
  for (int j = kLevels - 1; j > 0; --j) c.levels[static_cast<size_t>(j)] = c.levels[static_cast<size_t>(j - 1)];
  c.level0() = PageLevel{};
  c.level0().buffer = buffer;
  c.level0().flags = c.level(1).flags & kPositionFlags;
  c.level(1).flags = static_cast<uint8_t>(c.level(1).flags & ~kPositionFlags);
  ++c.deepest;
}

int16_t split_page(Adding& a, int k, int i, const Entry& entry, bool path_before, Passed& up);

int16_t insert_entry(Adding& a, int k, int i, const Entry& entry, bool path_before, Passed& up) {
  PageLevel& level = a.c.level(k);
  PageImage page = page_at(a.e, a.c, k);
  const int count = page.count();
  if (count >= a.c.entries_per_page) return split_page(a, k, i, entry, path_before, up);
  page.open_gap(i);
  page.put_entry(i, entry.bytes);
  page.set_count(count + 1);
  level.position = static_cast<uint8_t>(path_before ? i - 1 : i);
  level.mark_changed();
  if (i == count + 1) {
    page.set_child(i + 1, 0);
    up.count = 1;
    up.a = parent_entry(page, i, level.page);
  }
  return kDone;
}

// Writes the new right page (and, for the root, the new root behind it) and settles which page the
// level holds afterwards: the one with the entry on the insertion path.
int16_t store_split(Adding& a, int k, const SplitPlan& plan, PageImage& page, PageImage& right, pc::FarPtr work,
                    bool root) {
  IndexControl& c = a.c;
  PageLevel& level = c.level(k);
  const bool interior = is_interior(page);
  const uint32_t right_page = c.next_page;
  if (interior) right.set_count(right.count() - 1);
  int16_t status =
      write_pages(a.e, c, right_page, work, static_cast<uint16_t>(root ? 2 * kPageBytes : kPageBytes), 1605, 1606);
  if (status != kDone) return status;
  if (!plan.path_in_new) {
    level.mark_changed();
  } else {
    if (interior) page.set_count(page.count() - 1);
    status = write_pages(a.e, c, level.page, level.buffer, kPageBytes, 1607, 1608);
    if (status != kDone) return status;
    std::memcpy(page.bytes(), right.bytes(), kPageBytes);
    if (interior) page.set_count(page.count() + 1);
    level.page = right_page;
    level.flags = static_cast<uint8_t>((level.flags & kPositionFlags) | kPageRead);
  }
  level.position = static_cast<uint8_t>(plan.path_position);
  return kDone;
}

// The DOS blocks a split works in: the new right page (for the root, with the new root behind it)
// and, for the root, the level buffer the new root will sit in.
struct SplitBlocks {
  EngineState& e;
  pc::FarPtr work{};
  pc::FarPtr root_buffer{};

  ~SplitBlocks() {
    os::release(e, work);
    os::release(e, root_buffer);
  }
};

int16_t take_split_blocks(SplitBlocks& blocks, bool root) {
  const uint32_t bytes = root ? 2 * kPageBytes : kPageBytes;
  blocks.work = os::allocate(blocks.e, bytes);
  if (blocks.work.is_null()) return fail(blocks.e.regs, kFailed, 1602, kMemoryAllocation);
  std::memset(host_bytes(blocks.e, blocks.work), 0, bytes);
  if (!root) return kDone;
  blocks.root_buffer = os::allocate(blocks.e, kPageBufferBytes);
  if (blocks.root_buffer.is_null()) return fail(blocks.e.regs, kFailed, 1609, kMemoryAllocation);
  return kDone;
}

// The root was split: every level moves one deeper and level 0 holds the new root, written already.
void install_new_root(IndexControl& c, SplitBlocks& blocks, bool path_in_new) {
  push_levels_down(c, blocks.root_buffer);
  blocks.root_buffer = pc::FarPtr{};
  blocks.e.pc.memory().copy(blocks.work.address() + kPageBytes, c.level0().buffer.address(), kPageBytes);
  PageImage top = page_at(blocks.e, c, 0);
  std::memset(top.bytes() + kPageBytes, 0, kPageBufferBytes - kPageBytes);
  top.set_count(2);
  c.root = c.next_page + 1;
  c.level0().page = c.root;
  c.level0().position = static_cast<uint8_t>(path_in_new ? 2 : 1);
  c.level0().flags = static_cast<uint8_t>(c.level0().flags | kPageRead);
  ++c.next_page;
}

// Splits the full page at level k while `entry` goes in at position i. The lower half stays, the
// upper half goes to page next_page; the parent gets A (the lower half's largest key) and B (the
// new page's), or, for the root, a new root above both.
int16_t split_page(Adding& a, int k, int i, const Entry& entry, bool path_before, Passed& up) {
  IndexControl& c = a.c;
  const bool root = k == 0;
  if (c.next_page + (root ? 2u : 1u) > kMaxPages) return fail(a.e.regs, kFailed, 1605, kCodeSeek);
  SplitBlocks blocks{a.e};
  int16_t status = take_split_blocks(blocks, root);
  if (status != kDone) return status;
  PageImage page = page_at(a.e, c, k);
  PageImage right(host_bytes(a.e, blocks.work), c.entry_size);
  const bool interior = is_interior(page);
  const SplitPlan plan = plan_split(c.entries_per_page, i, path_before);
  distribute(plan, page, right, i, entry);
  up.a = parent_entry(page, page.count(), c.level(k).page);
  up.b = parent_entry(right, right.count(), c.next_page);
  if (interior && (status = largest_key_below(a.e, c, right.child(right.count()), up.b)) != kDone) return status;
  if (root) {
    PageImage top(host_bytes(a.e, blocks.work) + kPageBytes, c.entry_size);
    top.set_count(1);
    top.put_entry(1, up.a.bytes);
    top.put_entry(2, up.b.bytes);
  }
  if ((status = store_split(a, k, plan, page, right, blocks.work, root)) != kDone) return status;
  if (root) {
    install_new_root(c, blocks, plan.path_in_new);
  } else {
    up.count = 2;
  }
  ++c.next_page;
  c.page_limit = std::max(c.page_limit, c.next_page);
  c.file_pages = std::max(c.file_pages, c.next_page);
  return kDone;
}

int16_t insert_into(Adding& a, int k, uint32_t page_number, Passed& up) {
  int16_t status = load_page(a.e, a.c, k, page_number);
  if (status != kDone) return status;
  PageLevel& level = a.c.level(k);
  PageImage page = page_at(a.e, a.c, k);
  const Scan scan = scan_page(a, page);
  level.position = static_cast<uint8_t>(scan.at);
  if (!is_interior(page)) {
    if (scan.stop == Stop::kSame) return kDone;
    if (a.passed_equal && a.check_duplicates) return kCheckDuplicate;
    if ((status = drop_levels_below(a.e, a.c, k)) != kDone) return status;
    Entry entry;
    entry.set_record(a.record);
    std::memcpy(entry.bytes + kEntryHeaderBytes, a.key, a.c.key_length);
    return insert_entry(a, k, scan.stop == Stop::kEnd ? page.count() + 1 : scan.at, entry, false, up);
  }
  const int j = std::max(scan.at, 1);
  Passed below;
  if ((status = insert_into(a, k + 1, page.child(j), below)) != kDone) return status;
  if (below.count == 0) return kDone;
  page.put_entry(j, below.a.bytes);
  level.mark_changed();
  level.position = static_cast<uint8_t>(j);
  if (below.count == 1) return kDone;
  const bool path_before = a.c.level(k + 1).page != below.b.child();
  return insert_entry(a, k, j + 1, below.b, path_before, up);
}

// True when the entry is already somewhere in the index (after a find of its key).
int16_t entry_already_stored(Adding& a, bool& stored) {
  EntryLookup lookup = find_key_entry(a.e, a.c, a.key, a.record);
  stored = lookup.status == kDone;
  if (lookup.status == kFailed || lookup.status == kWriteFailed) return lookup.status;
  return kDone;
}

}  // namespace

int16_t add_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record) {
  Adding a{{e, c, KeyComparer{c.key_type, c.key_length, e.regs.exact_compare != 0}, key, record}};
  Registers saved = e.regs;
  c.current = 0;
  c.level0().flags = static_cast<uint8_t>(c.level0().flags & ~kPositionFlags);
  Passed up;
  int16_t status = insert_into(a, 0, c.root, up);
  if (status == kCheckDuplicate) {
    bool stored = false;
    status = entry_already_stored(a, stored);
    if (status == kDone) {
      e.regs.error_location = saved.error_location;
      e.regs.error_code = saved.error_code;
    }
    if (status == kDone && !stored) {
      a.check_duplicates = false;
      c.level0().flags = static_cast<uint8_t>(c.level0().flags & ~kPositionFlags);
      status = insert_into(a, 0, c.root, up);
    }
  }
  if (status == kFailed || status == kWriteFailed) release_levels(e, c);
  return status;
}

int16_t largest_key_below(EngineState& e, IndexControl& c, uint32_t child, Entry& out) {
  pc::FarPtr work = os::allocate(e, kPageBytes);
  if (work.is_null()) return fail(e.regs, kFailed, 1610, kMemoryAllocation);
  int16_t status = kDone;
  PageImage page(host_bytes(e, work), c.entry_size);
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) {
      status = fail(e.regs, kFailed, 1612, kCodeCorrupt);
      break;
    }
    if ((status = peek_page(e, c, child, work, 1611)) != kDone) break;
    if (page.count() == 0) {
      status = fail(e.regs, kFailed, 1612, kCodeCorrupt);
      break;
    }
    if (!is_interior(page)) {
      std::memcpy(out.bytes + kEntryHeaderBytes, page.key(page.count()), c.key_length);
      break;
    }
    child = page.child(page.count() + 1);
  }
  os::release(e, work);
  return status;
}

}  // namespace kv::engine
