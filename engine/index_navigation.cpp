// Key navigation and searching; see index_navigation.h.
#include "engine/index_navigation.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/key_compare.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

using namespace index_error;

// Replaces just the kPositionFlags bits and keeps the other bits of the flag byte. With flags 0
// the position is on an entry instead of at an end.
void set_position_flags(IndexControl& c, uint8_t flags) {
  PageLevel& top = c.level0();
  top.flags = static_cast<uint8_t>((top.flags & ~kPositionFlags) | flags);
}

bool failed(int16_t status) { return status == kFailed || status == kWriteFailed; }

// Levels are released only for failures. Statuses such as 7 keep the loaded path.
int16_t finish(EngineState& e, IndexControl& c, int16_t status) {
  if (failed(status)) release_levels(e, c);
  return status;
}

// The leaf entry at level k, position i, is the new position.
int16_t land_on(EngineState& e, IndexControl& c, int k, int i, uint8_t* key_out, uint32_t& record) {
  PageImage page = page_at(e, c, k);
  if (key_out != nullptr) std::memcpy(key_out, page.key(i), c.key_length);
  record = page.record(i);
  set_position_flags(c, 0);
  c.current = k;
  // step climbs from c.deepest and current_key reads it, so levels left over from an older, deeper
  // path must go. The result of dropping them becomes the status of the move.
  return drop_levels_below(e, c, k);
}

enum class End { kFirst, kLast };

// Descends from `page` at level k to its first (or last) key. An empty page is "No Data" (7) at the
// root and a failure (1) below it.
int16_t descend_to(EngineState& e, IndexControl& c, int k, uint32_t page, End end, uint8_t* key_out, uint32_t& record) {
  const uint16_t location = end == End::kFirst ? 2020 : 1820;
  for (;; ++k) {
    c.current = k;
    int16_t status = load_page(e, c, k, page);
    if (status != kDone) return status;
    PageImage image = page_at(e, c, k);
    // Without this test kLast would take position 0, and entry(0) lies before the start of the
    // buffer.
    if (image.count() == 0) return fail(e.regs, k == 0 ? kNoData : kFailed, location, kCodeNoData);
    // In memory the count of an interior page includes its rightmost entry, so kLast goes down
    // into the rightmost subtree.
    int i = end == End::kFirst ? 1 : image.count();
    c.level(k).position = static_cast<uint8_t>(i);
    if (!is_interior(image)) return land_on(e, c, k, i, key_out, record);
    page = image.child(i);
  }
}

// The levels stay loaded. The flag alone makes another next_key answer 9 again and previous_key
// start over from the root.
int16_t past_end(EngineState& e, IndexControl& c) {
  c.current = 0;
  set_position_flags(c, kAfterLast);
  return fail(e.regs, kPastEnd, 2010, kCodePastEnd);
}

int16_t before_beginning(EngineState& e, IndexControl& c) {
  c.current = 0;
  set_position_flags(c, kBeforeFirst);
  return fail(e.regs, kBeforeBeginning, 1810, kCodeBeforeBeginning);
}

// One step from the current entry, upwards until a page has an entry further on in that direction,
// then down to the nearest key below it. False when the path has no further entry.
bool step(EngineState& e, IndexControl& c, End towards, uint8_t* key_out, uint32_t& record, int16_t& status) {
  // With a leaf of 3 entries at position 3, a forward step gives 4, which is past the count. The
  // parent then moves from 1 to 2, and the walk goes down to the first key of child 2.
  for (int k = c.deepest; k >= 0; --k) {
    PageLevel& level = c.level(k);
    PageImage page = page_at(e, c, k);
    const int count = page.count();
    int i = level.position;
    if (towards == End::kFirst) {
      // The position stops at count + 1, or at 0 the other way, so an exhausted page is one step
      // from its nearest entry when the direction turns.
      if (i <= count) ++i;
    } else if (i != 0) {
      --i;
    }
    level.position = static_cast<uint8_t>(i);
    if (i < 1 || i > count) continue;
    c.current = k;
    if (!is_interior(page)) {
      status = land_on(e, c, k, i, key_out, record);
    } else {
      // A failed load also comes back through `status` with a true result. False means only that
      // the path is exhausted.
      status = descend_to(e, c, k + 1, page.child(i), towards, key_out, record);
    }
    return true;
  }
  return false;
}

// True when `later` comes before `earlier` in the walk's direction in every order the index may
// have been built in.
bool steps_back(const IndexControl& c, const uint8_t* later, const uint8_t* earlier, End towards) {
  // Equal keys are never a step back, so runs of duplicates pass.
  const KeyOrder wrong = towards == End::kFirst ? KeyOrder::kLess : KeyOrder::kGreater;
  if (c.key_type != kCharacterKey) return compare_number(later, earlier) == wrong;
  // The mode the index was built in is not known here, so a step that only one of the two orders
  // calls backward is accepted.
  return compare_character(later, earlier, c.key_length, false) == wrong &&
         compare_character(later, earlier, c.key_length, true) == wrong;
}

// Checks the key a step of the walk has just landed on; `from_root` starts a new walk.
int16_t guard_walk(EngineState& e, IndexControl& c, End towards, bool from_root, int16_t status) {
  if (status != kDone) return status;
  // land_on has set c.current to the leaf level, so the key is read from the page and key_out may
  // be null.
  const uint8_t* key = page_at(e, c, c.current).key(c.level(c.current).position);
  const size_t length = std::min<size_t>(c.key_length, c.walk_last.size());
  // The product is 64-bit so that it cannot overflow, and the minimums keep it at 2 or more. With
  // 10 pages of 20 entries it is 200: the 199th step after the first key passes and the 200th
  // fails.
  const uint64_t bound = uint64_t{std::max<uint32_t>(c.file_pages, 2)} * std::max<uint8_t>(c.entries_per_page, 1);
  if (from_root) {
    c.walk_keys = 0;
  } else if (++c.walk_keys >= bound || steps_back(c, key, c.walk_last.data(), towards)) {
    // key_out and record already hold the rejected key by now, so callers must go by the status.
    // finish then releases the levels.
    return fail(e.regs, kFailed, towards == End::kFirst ? 2010 : 1810, kCodeCorrupt);
  }
  std::memcpy(c.walk_last.data(), key, length);
  return kDone;
}

}  // namespace

// Reads no page. The flag makes the following next_key descend from the root.
int16_t index_top(IndexControl& c) {
  c.current = 0;
  set_position_flags(c, kBeforeFirst);
  return kDone;
}

int16_t index_bottom(IndexControl& c) {
  c.current = 0;
  set_position_flags(c, kAfterLast);
  return kDone;
}

int16_t next_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record) {
  const uint8_t flags = c.level0().flags;
  // No flag and no loaded level also counts as before the first key. Otherwise step would find no
  // level to climb and the walk would end with 9 at once.
  if ((flags & kBeforeFirst) != 0 || ((flags & kAfterLast) == 0 && c.deepest < 0)) {
    int16_t status = descend_to(e, c, 0, c.root, End::kFirst, key_out, record);
    return finish(e, c, guard_walk(e, c, End::kFirst, true, status));
  }
  int16_t status = kDone;
  if ((flags & kAfterLast) == 0 && step(e, c, End::kFirst, key_out, record, status)) {
    return finish(e, c, guard_walk(e, c, End::kFirst, false, status));
  }
  return past_end(e, c);
}

int16_t previous_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record) {
  const uint8_t flags = c.level0().flags;
  if ((flags & kAfterLast) != 0) {
    int16_t status = descend_to(e, c, 0, c.root, End::kLast, key_out, record);
    return finish(e, c, guard_walk(e, c, End::kLast, true, status));
  }
  int16_t status = kDone;
  // With no level loaded step returns false, which gives 11, the same answer as before the first
  // key.
  if ((flags & kBeforeFirst) == 0 && step(e, c, End::kLast, key_out, record, status)) {
    return finish(e, c, guard_walk(e, c, End::kLast, false, status));
  }
  return before_beginning(e, c);
}

int16_t find_key(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t& record) {
  const KeyComparer compare{c.key_type, c.key_length, e.regs.exact_compare != 0};
  // A flag left by an earlier movement must not survive, because the successful path below sets
  // none.
  set_position_flags(c, 0);
  uint32_t page = c.root;
  for (int k = 0;; ++k) {
    c.current = k;
    int16_t status = load_page(e, c, k, page);
    if (status != kDone) return finish(e, c, status);
    PageImage image = page_at(e, c, k);
    if (image.count() == 0) {
      set_position_flags(c, kBeforeFirst);
      return fail(e.regs, kNoData, 2601, kCodeNoData);
    }
    const bool interior = is_interior(image);
    // The rightmost interior entry is not compared. With keys 10 and 20 and a rightmost entry,
    // count is 3 and keyed is 2: searching 20 stops at i = 2, while 25 runs to i = 3 and takes the
    // rightmost child.
    const int keyed = interior ? image.count() - 1 : image.count();
    int i = 1;
    while (i <= keyed && compare(image.key(i), key) == KeyOrder::kLess) ++i;
    // Stored at each level, so that a later step can climb from here.
    c.level(k).position = static_cast<uint8_t>(i);
    if (interior) {
      page = image.child(i);
      continue;
    }
    // Done before the end test, so the older, deeper levels go even when the search ends past the
    // last key.
    if ((status = drop_levels_below(e, c, k)) != kDone) return finish(e, c, status);
    if (i > keyed) {
      set_position_flags(c, kAfterLast);
      return fail(e.regs, kPastEnd, 2603, kCodePastEnd);
    }
    record = image.record(i);
    // A walk from here starts at the key found.
    c.walk_keys = 0;
    std::memcpy(c.walk_last.data(), image.key(i), std::min<size_t>(c.key_length, c.walk_last.size()));
    // The record and position are already set, so with status 8 the caller still gets the next
    // greater entry.
    if (compare(image.key(i), key) == KeyOrder::kEqual) return kDone;
    return fail(e.regs, kNotExact, 2602, kCodeNotExact);
  }
}

int16_t current_key(EngineState& e, IndexControl& c, uint8_t* key_out, uint32_t& record) {
  const uint8_t flags = c.level0().flags;
  // The flags come first because the levels may still hold an entry after index_top, index_bottom
  // or a walk off an end.
  if ((flags & kAfterLast) != 0) return fail(e.regs, kPastEnd, 1902, kCodePastEnd);
  if ((flags & kBeforeFirst) != 0 || c.deepest < 0) return fail(e.regs, kBeforeBeginning, 1901, kCodeNoCurrentKey);
  PageImage page = page_at(e, c, c.deepest);
  const int i = c.level(c.deepest).position;
  if (is_interior(page) || i < 1 || i > page.count()) return fail(e.regs, kBeforeBeginning, 1901, kCodeNoCurrentKey);
  std::memcpy(key_out, page.key(i), c.key_length);
  record = page.record(i);
  return kDone;
}

EntryLookup find_key_entry(EngineState& e, IndexControl& c, const uint8_t* key, uint32_t record) {
  const KeyComparer compare{c.key_type, c.key_length, e.regs.exact_compare != 0};
  uint32_t found = 0;
  int16_t status = find_key(e, c, key, found);
  if (status != kDone && status != kNotExact) return {status, true};
  std::array<uint8_t, 256> work{};
  // find_key returns only the record number, so the key is taken from the leaf. After status 8 it
  // is a greater key, and the first comparison below turns that into 7.
  std::memcpy(work.data(), page_at(e, c, c.deepest).key(c.level(c.deepest).position), c.key_length);
  for (;;) {
    // Tested before the record number, so a matching record under another key does not count. For
    // equal keys with records 5, 9 and 12, looking for 9 takes one step. Looking for 7 passes all
    // three and ends with 7 at the next different key, or with 9 at the end of the index.
    if (compare(work.data(), key) != KeyOrder::kEqual) return {fail(e.regs, kNoData, 3, kCodeKeyNotFound), false};
    if (found == record) return {kDone, false};
    status = next_key(e, c, work.data(), found);
    if (status != kDone) return {status, false};
  }
}

}  // namespace kv::engine
