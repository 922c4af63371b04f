// A write-back cache of page images between an index's level buffers and its file.
//
// Level buffers (index_file.h) hold the pages of the current path; this cache holds the images of
// every page read or written since the index was opened, in file form, so that moving to another
// path costs a copy instead of a seek and a read, and giving a level another page costs a copy
// instead of a seek and a write.
//
// Invariants:
//   1. A cached image is what the file will hold at that page once the cache is written back; a
//      dirty image is newer than the file, a clean one equal to it.
//   2. The cache never holds more than kCapacity pages: storing beyond that first writes the dirty
//      images back (in page order, consecutive pages in one write) and empties the cache.
//   3. The file is up to date exactly when no image is dirty; flush and close write them all.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/index_page.h"

namespace kv::engine {

class PageCache {
 public:
  static constexpr size_t kCapacity = 8192;  // 4 MiB of images

  // The image of `page`, or null when it is not cached.
  const uint8_t* find(uint32_t page) const;
  void store(uint32_t page, const uint8_t* image, bool dirty);
  bool full() const { return images_.size() >= kCapacity; }
  // Dirty pages in ascending order.
  std::vector<uint32_t> dirty_pages() const;
  void mark_clean(uint32_t page);
  void clear();

 private:
  struct Image {
    std::array<uint8_t, kPageBytes> bytes{};
    uint32_t page = 0;
    bool dirty = false;
  };
  static constexpr int32_t kNone = -1;
  // Page numbers are dense (0 .. next free page), so a table indexed by page finds the image.
  std::vector<int32_t> slot_of_;
  std::vector<Image> images_;
};

}  // namespace kv::engine
