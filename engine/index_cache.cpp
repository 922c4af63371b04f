// The page cache; see index_cache.h.
#include "engine/index_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/invariant.h"

namespace kv::engine {

// Keeps page images in one growing vector and finds them through a table from page number to
// vector slot, with kNone for pages not held. A pointer from find lasts only until a new page is
// stored or the cache is cleared, because the vector may move.
const uint8_t* PageCache::find(uint32_t page) const {
  if (page >= slot_of_.size() || slot_of_[page] == kNone) return nullptr;
  return images_[static_cast<size_t>(slot_of_[page])].bytes.data();
}

void PageCache::store(uint32_t page, const uint8_t* image, bool dirty) {
  if (page >= slot_of_.size()) slot_of_.resize(std::max<size_t>(page + 1, slot_of_.size() * 2), kNone);
  if (slot_of_[page] == kNone) {
    slot_of_[page] = static_cast<int32_t>(images_.size());
    images_.emplace_back();
    images_.back().page = page;
  }
  KV_INVARIANT(2, images_.size() <= kCapacity);
  Image& slot = images_[static_cast<size_t>(slot_of_[page])];
  std::memcpy(slot.bytes.data(), image, kPageBytes);
  // A clean store over a dirty image keeps it dirty, since the file has still not received that
  // page.
  slot.dirty = slot.dirty || dirty;
}

std::vector<uint32_t> PageCache::dirty_pages() const {
  std::vector<uint32_t> dirty;
  for (const Image& image : images_) {
    if (image.dirty) dirty.push_back(image.page);
  }
  std::sort(dirty.begin(), dirty.end());
  return dirty;
}

void PageCache::mark_clean(uint32_t page) {
  if (page < slot_of_.size() && slot_of_[page] != kNone) images_[static_cast<size_t>(slot_of_[page])].dirty = false;
}

void PageCache::clear() {
  slot_of_.clear();
  images_.clear();
}

}  // namespace kv::engine
