// check_tree (index_test_support.h): an independent reading of an index file's bytes.
#pragma once

#include <set>
#include <string>

#include "engine/index_page.h"
#include "engine/key_compare.h"

namespace kv::test {
namespace tree_detail {

// Walks an index tree depth first from its root, straight over the file's bytes, and gathers leaf
// entries and faults into the caller's TreeCheck. check_tree decodes the header page into the
// Reader's fields first, because walk and order depend on them. Each walk call hands its children
// the separators around them as bounds and gets back the largest key below. A fault is recorded as
// text and the reading goes on, so one run can report several.
struct Reader {
  Reader(const std::string& bytes, bool exact_mode, TreeCheck& result) : file(bytes), exact(exact_mode), out(result) {}

  const std::string& file;
  bool exact = false;
  uint32_t key_length = 0, entry_size = 0, pages = 0, next_page = 0;
  uint8_t key_type = 0;
  TreeCheck& out;
  std::set<uint32_t> seen;

  const uint8_t* at(size_t offset) const { return reinterpret_cast<const uint8_t*>(file.data()) + offset; }
  engine::KeyOrder order(const std::string& a, const std::string& b) const {
    engine::KeyComparer compare{key_type, key_length, exact};
    return compare(reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data()));
  }
  void fault(const std::string& what) {
    // Keeps the first 20, so the earliest fault stays at the front however damaged the tree is.
    if (out.faults.size() < 20) out.faults.push_back(what);
  }

  // Walks page p; `low`/`high` bound its keys (empty = no bound). Returns the largest key found.
  std::string walk(uint32_t p, int depth, const std::string* low, const std::string* high) {
    std::string largest;
    // Page 0 is the header, so no child may lead there; this test also comes before any byte of
    // the page is read.
    if (p == 0 || p >= pages || p >= next_page) {
      fault("page " + std::to_string(p) + " outside the file");
      return largest;
    }
    // The set spans the whole walk, so a cycle ends here, as does a page shared by two parents.
    if (!seen.insert(p).second) {
      fault("page " + std::to_string(p) + " reached twice");
      return largest;
    }
    out.depth = std::max(out.depth, depth + 1);
    const uint8_t* page = at(size_t{p} * engine::kPageBytes);
    int count = page[0];
    // Leaf entries carry child 0, so the first entry's child tells the two kinds apart; an empty
    // page counts as a leaf.
    bool interior = count != 0 && engine::get32(page + 4) != 0;
    // An interior page has one more child than keys: count 3 means 4 entries, the last without a
    // key and bounded by `high`.
    int entries = interior ? count + 1 : count;
    if (4 + size_t(count) * entry_size + 4 > engine::kPageBytes) fault("page " + std::to_string(p) + " count too big");
    const std::string* previous = low;
    std::string previous_key;
    for (int i = 1; i <= entries; ++i) {
      const uint8_t* e = page + 4 + size_t(i - 1) * entry_size;
      uint32_t child = engine::get32(e), record = engine::get32(e + 4);
      bool keyed = !interior || i < entries;
      std::string key(reinterpret_cast<const char*>(e + 8), keyed ? key_length : 0);
      if (!interior) {
        if (child != 0) fault("leaf " + std::to_string(p) + " entry with a child");
        // Only a smaller key is a fault, so equal keys may follow each other, even across pages.
        if (previous != nullptr && order(key, *previous) == engine::KeyOrder::kLess)
          fault("keys out of order in " + std::to_string(p));
        if (high != nullptr && order(key, *high) == engine::KeyOrder::kGreater)
          fault("key above its separator in " + std::to_string(p));
        out.entries.emplace_back(key, static_cast<uint16_t>(record));
        largest = key;
        previous_key = key;
      } else {
        if (record != 0) fault("interior " + std::to_string(p) + " entry with record " + std::to_string(record));
        const std::string* bound = keyed ? &key : high;
        std::string below = walk(child, depth + 1, previous, bound);
        if (keyed && !below.empty() && order(below, key) == engine::KeyOrder::kGreater)
          fault("separator below its subtree in " + std::to_string(p));
        if (keyed) previous_key = key;
        if (!below.empty()) largest = below;
      }
      previous = &previous_key;
    }
    // With count 2 and entry size 28 the trailer is at 4 + 56 = 60.
    if (!interior && 4 + size_t(count) * entry_size + 4 <= engine::kPageBytes &&
        engine::get32(page + 4 + size_t(count) * entry_size) != 0) {
      fault("leaf " + std::to_string(p) + " trailer not 0");
    }
    return largest;
  }
};

}  // namespace tree_detail

inline TreeCheck check_tree(const std::string& file, bool exact) {
  TreeCheck out;
  if (file.size() < engine::kPageBytes) {
    out.faults.push_back("no header");
    return out;
  }
  tree_detail::Reader r(file, exact, out);
  const uint8_t* h = r.at(0);
  out.root = engine::get32(h);
  out.next_page = r.next_page = engine::get32(h + 4);
  r.key_length = h[12];
  r.key_type = h[16];
  r.entry_size = h[18];
  // The division rounds down, so a partial page at the end is not counted.
  r.pages = static_cast<uint32_t>(file.size() / engine::kPageBytes);
  if (r.entry_size < r.key_length + 8) out.faults.push_back("entry size");
  r.walk(out.root, 0, nullptr, nullptr);
  return out;
}

}  // namespace kv::test
