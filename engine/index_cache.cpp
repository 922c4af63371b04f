// The page cache; see index_cache.h.
#include "engine/index_cache.h"

#include <algorithm>
#include <cstring>

namespace kv::engine {

const uint8_t* PageCache::find(uint32_t page) const {
  auto it = pages_.find(page);
  return it == pages_.end() ? nullptr : it->second.bytes.data();
}

void PageCache::store(uint32_t page, const uint8_t* image, bool dirty) {
  Image& slot = pages_[page];
  std::memcpy(slot.bytes.data(), image, kPageBytes);
  slot.dirty = slot.dirty || dirty;
}

std::vector<uint32_t> PageCache::dirty_pages() const {
  std::vector<uint32_t> dirty;
  for (const auto& [page, image] : pages_) {
    if (image.dirty) dirty.push_back(page);
  }
  std::sort(dirty.begin(), dirty.end());
  return dirty;
}

void PageCache::mark_clean(uint32_t page) {
  auto it = pages_.find(page);
  if (it != pages_.end()) it->second.dirty = false;
}

}  // namespace kv::engine
