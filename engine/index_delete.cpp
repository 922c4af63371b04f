// Deleting keys: the search through every subtree that may hold the entry, removing it from its
// leaf, and the page removals, bypasses and root changes that follow; see index_btree.h.
#include "engine/index_btree.h"

#include <algorithm>
#include <cstring>

#include "engine/key_compare.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

using namespace index_error;

// What a page reports to its parent after a removal below it.
struct Removed {
  enum class Kind { kNothing, kEmpty, kReplace } kind = Kind::kNothing;
  Entry a;  // kReplace: the new entry for this page in the parent
};

using Deleting = KeyTask;

// The last key is gone: root 1 is an empty leaf again and the page counter restarts at 2. Every
// other page is free space now, so no level may keep one of them.
void make_empty(Deleting& d) {
  IndexControl& c = d.c;
  for (int j = 1; j < kLevels; ++j) {
    c.level(j).page = 0;
    c.level(j).flags = 0;
  }
  c.deepest = 0;
  c.root = 1;
  c.next_page = 2;
  PageLevel& top = c.level0();
  std::memset(page_at(d.e, c, 0).bytes(), 0, kPageBufferBytes);
  top.page = 1;
  top.position = 1;
  top.flags = static_cast<uint8_t>((top.flags & kPositionFlags) | kPageRead | kPageChanged);
}

// The root kept a single child, which becomes the root. The old root page drops out unwritten; the
// path below it is not the new root's path, so the levels start afresh from the new root.
int16_t collapse_root(Deleting& d, uint32_t new_root) {
  IndexControl& c = d.c;
  int16_t status = drop_levels_below(d.e, c, 0);
  c.level0().page = 0;
  c.level0().flags = static_cast<uint8_t>(c.level0().flags & kPositionFlags);
  c.deepest = -1;
  c.root = new_root;
  return status;
}

int16_t remove_entry(Deleting& d, int k, int i, Removed& up) {
  IndexControl& c = d.c;
  PageLevel& level = c.level(k);
  PageImage page = page_at(d.e, c, k);
  const int count = page.count();
  const bool interior = is_interior(page);
  const bool root = k == 0;
  if (count == 1) {
    if (!root) {
      level.flags = static_cast<uint8_t>((level.flags & kPositionFlags) | kPageRead);
      up.kind = Removed::Kind::kEmpty;
    } else {
      make_empty(d);
    }
    return kDone;
  }
  page.close_gap(i);
  level.position = static_cast<uint8_t>(std::max(i - 1, 1));
  level.mark_changed();
  const bool single = interior && count <= 2;
  if (single && root) return collapse_root(d, page.child(1));
  if (!single && i != count) {
    page.set_count(count - 1);
    return kDone;
  }
  up.kind = Removed::Kind::kReplace;
  if (!single) {
    page.set_count(count - 1);
    up.a = parent_entry(page, count - 1, level.page);
    return kDone;
  }
  // Only the rightmost entry is left: the parent points past this page to its remaining child,
  // under that child's true largest key.
  up.a = parent_entry(page, 1, page.child(1));
  return largest_key_below(d.e, c, page.child(1), up.a);
}

int16_t delete_from(Deleting& d, int k, uint32_t page_number, Removed& up);

// Takes in what the child below entry i reported.
int16_t absorb(Deleting& d, int k, int i, const Removed& below, Removed& up) {
  if (below.kind == Removed::Kind::kNothing) return kDone;
  if (below.kind == Removed::Kind::kEmpty) return remove_entry(d, k, i, up);
  PageLevel& level = d.c.level(k);
  PageImage page = page_at(d.e, d.c, k);
  page.put_entry(i, below.a.bytes);
  level.mark_changed();
  level.position = static_cast<uint8_t>(std::max(i - 1, 1));
  if (i == page.count() && k != 0) {
    up.kind = Removed::Kind::kReplace;
    up.a = parent_entry(page, i, level.page);
  }
  return kDone;
}

int16_t delete_from(Deleting& d, int k, uint32_t page_number, Removed& up) {
  int16_t status = load_page(d.e, d.c, k, page_number);
  if (status != kDone) return status;
  PageImage page = page_at(d.e, d.c, k);
  const int count = page.count();
  if (count == 0) return fail(d.e.regs, kNoData, 1701, kCodeKeyNotFound);
  const bool interior = is_interior(page);
  for (int i = 1; i <= count; ++i) {
    KeyOrder order = d.compare(page.key(i), d.key);
    if (!interior) {
      if (order == KeyOrder::kGreater) break;
      if (order == KeyOrder::kLess || page.record(i) != d.record) continue;
      d.c.level(k).position = static_cast<uint8_t>(i);
      if ((status = drop_levels_below(d.e, d.c, k)) != kDone) return status;
      return remove_entry(d, k, i, up);
    }
    if (order == KeyOrder::kLess && i < count) continue;
    d.c.level(k).position = static_cast<uint8_t>(i);
    Removed below;
    status = delete_from(d, k + 1, page.child(i), below);
    // Equal keys may go on in the next subtree.
    if (status == kNoData && order == KeyOrder::kEqual) continue;
    if (status != kDone) return status;
    return absorb(d, k, i, below, up);
  }
  return fail(d.e.regs, kNoData, 1702, kCodeKeyNotFound);
}

}  // namespace

int16_t delete_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record) {
  Deleting d{e, c, KeyComparer{c.key_type, c.key_length, e.regs.exact_compare != 0}, key, record};
  c.current = 0;
  c.level0().flags = static_cast<uint8_t>(c.level0().flags & ~kPositionFlags);
  Removed up;
  int16_t status = delete_from(d, 0, c.root, up);
  if (status == kFailed || status == kWriteFailed) {
    release_levels(e, c);
    return status;
  }
  c.current = 0;
  c.level0().flags = static_cast<uint8_t>((c.level0().flags & ~kPositionFlags) | kBeforeFirst);
  return status;
}

}  // namespace kv::engine
