// The level cache of an open index: loading pages into levels, writing changed ones, releasing
// them. The invariants and the state diagram are in index_file.h.
#include "engine/index_file.h"

#include <cstring>
#include <vector>

#include "engine/os_layer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

using namespace index_error;

// Moves page images between the level buffers, the page cache and the file. load_page checks the
// page number, puts changed images that must give way into the cache, and fills the buffer through
// read_page, which asks the cache before the file. Changed levels go out through write_level and
// write_pages, which stop at the cache unless it is full; write_back_cache does the file writes.
// The cache holds pages in file form, so interior counts are converted between it and the levels.
int16_t corrupt(EngineState& e) { return fail(e.regs, kFailed, 2705, kCodeCorrupt); }

// Checks a page number read from the file before anything is read at it.
int16_t check_page_number(EngineState& e, const IndexControl& c, uint32_t page, uint16_t read_location) {
  if (page == 0) return corrupt(e);
  // Beyond the file: what a read there would give, without a seek past the 32-bit range.
  if (page >= c.page_limit) return fail(e.regs, kFailed, read_location, kCodeRead);
  return kDone;
}

int16_t read_page(EngineState& e, IndexControl& c, uint32_t page, pc::FarPtr to, uint16_t seek_location) {
  // The cache must be asked first: a dirty image there is newer than the file.
  if (const uint8_t* cached = c.cache.find(page)) {
    std::memcpy(host_bytes(e, to), cached, kPageBytes);
    return kDone;
  }
  if (os::seek(e, c.handle, static_cast<int32_t>(page * kPageBytes), 0) < 0) {
    return fail(e.regs, kFailed, seek_location, kCodeSeek);
  }
  if (os::read(e, c.handle, to, kPageBytes) != static_cast<int32_t>(kPageBytes)) {
    return fail(e.regs, kFailed, static_cast<uint16_t>(seek_location + 1), kCodeRead);
  }
  if (c.cache.full()) {
    int16_t status = write_back_cache(e, c, seek_location, static_cast<uint16_t>(seek_location + 1));
    if (status != kDone) return status;
    // Emptied only after the write-back succeeded, as clear drops dirty images too.
    c.cache.clear();
  }
  c.cache.store(page, host_bytes(e, to), false);
  return kDone;
}

// Levels above k hold the path to k: finding the page there means the tree points back up.
bool on_path_above(IndexControl& c, int k, uint32_t page) {
  for (int j = 0; j < k; ++j) {
    if (c.level(j).page == page) return true;
  }
  return false;
}

// A deeper level left over from an earlier path gives the page up (written first when changed).
int16_t take_from_deeper(EngineState& e, IndexControl& c, int k, uint32_t page) {
  for (int j = k + 1; j < kLevels; ++j) {
    PageLevel& other = c.level(j);
    if (other.page != page) continue;
    // The image lands in the cache, where read_page finds it when load_page goes on; reading the
    // file instead would bring back the old page.
    int16_t status = write_level(e, c, j, 2701);
    other.page = 0;
    other.flags = 0;
    return status;
  }
  return kDone;
}

// The image just read is usable: its count fits the page. Interior counts then include the
// rightmost entry.
int16_t adopt_image(EngineState& e, IndexControl& c, int k) {
  PageImage image = page_at(e, c, k);
  // The buffer is larger than a page; clearing the tail keeps bytes of the previous page from
  // showing up past the new one.
  std::memset(image.bytes() + kPageBytes, 0, kPageBufferBytes - kPageBytes);
  // Checked before the increment, because the count in the file leaves out the rightmost entry of
  // an interior page: a file count of 5 becomes 6 here.
  if (image.count() > page_capacity(c.entry_size)) return corrupt(e);
  if (is_interior(image)) image.set_count(image.count() + 1);
  return kDone;
}

}  // namespace

uint8_t* host_bytes(EngineState& e, pc::FarPtr p) { return e.pc.memory().data() + p.address(); }

PageImage page_at(EngineState& e, IndexControl& c, int level) {
  return PageImage(host_bytes(e, c.level(level).buffer), c.entry_size);
}

// A leaf has 0 as its child number. The count is tested first because an empty page has no first
// entry to look at.
bool is_interior(const PageImage& page) { return page.count() != 0 && page.child(1) != 0; }

bool ensure_buffer(EngineState& e, IndexControl& c, int k, uint16_t location) {
  PageLevel& level = c.level(k);
  if (!level.buffer.is_null()) return true;
  level.buffer = os::allocate(e, kPageBufferBytes);
  if (level.buffer.is_null()) {
    fail(e.regs, kFailed, location, kMemoryAllocation);
    return false;
  }
  return true;
}

int16_t load_page(EngineState& e, IndexControl& c, int k, uint32_t page) {
  if (k > kMaxDepth) return corrupt(e);
  PageLevel& level = c.level(k);
  // The page is already here, perhaps changed, so its image and position stay; reading it again
  // would lose the edits.
  if (page != 0 && level.page == page) return kDone;
  int16_t status = check_page_number(e, c, page, 2705);
  if (status != kDone) return status;
  if (on_path_above(c, k, page)) return corrupt(e);
  if ((status = take_from_deeper(e, c, k, page)) != kDone) return status;
  if ((status = write_level(e, c, k, 2701)) != kDone) return status;
  // Level 0 also carries the position at the ends of the index, which a load leaves alone.
  const uint8_t position_flags = static_cast<uint8_t>(level.flags & kPositionFlags);
  // The level counts as empty until the new image is accepted, so a failed read cannot leave a
  // page number with the wrong bytes behind it.
  level.page = 0;
  level.flags = position_flags;
  if (!ensure_buffer(e, c, k, 2703)) return kFailed;
  if ((status = read_page(e, c, page, level.buffer, 2704)) != kDone) return status;
  if ((status = adopt_image(e, c, k)) != kDone) return status;
  level.page = page;
  level.position = 1;
  level.flags = static_cast<uint8_t>(position_flags | kPageRead);
  if (k > c.deepest) c.deepest = k;
  return kDone;
}

int16_t write_level(EngineState& e, IndexControl& c, int k, uint16_t seek_location) {
  PageLevel& level = c.level(k);
  if (level.page == 0 || !level.changed()) return kDone;
  PageImage image = page_at(e, c, k);
  int count = image.count();
  bool adjust = is_interior(image) && count > 1;
  // The count is lowered just while write_pages copies the image, then restored, even after a
  // failure, since the level may stay in use. The changed bits are left for the caller to clear.
  if (adjust) image.set_count(count - 1);
  int16_t status =
      write_pages(e, c, level.page, level.buffer, kPageBytes, seek_location, static_cast<uint16_t>(seek_location + 1));
  if (adjust) image.set_count(count);
  return status;
}

int16_t peek_page(EngineState& e, IndexControl& c, uint32_t page, pc::FarPtr work, uint16_t seek_location) {
  int16_t status = check_page_number(e, c, page, static_cast<uint16_t>(seek_location + 1));
  if (status != kDone) return status;
  for (int j = 0; j < kLevels; ++j) {
    if (c.level(j).page != page) continue;
    PageImage held = page_at(e, c, j);
    std::memcpy(host_bytes(e, work), held.bytes(), kPageBytes);
    // The count is corrected in the copy, leaving the held image untouched; a page from read_page
    // is already in file form.
    PageImage copy(host_bytes(e, work), c.entry_size);
    if (is_interior(held) && held.count() > 1) copy.set_count(held.count() - 1);
    return kDone;
  }
  status = read_page(e, c, page, work, seek_location);
  if (status != kDone) return status;
  if (PageImage(host_bytes(e, work), c.entry_size).count() > page_capacity(c.entry_size)) return corrupt(e);
  return kDone;
}

int16_t write_pages(EngineState& e, IndexControl& c, uint32_t page, pc::FarPtr from, uint16_t bytes,
                    uint16_t seek_location, uint16_t write_location) {
  if (c.cache.full()) {
    int16_t status = write_back_cache(e, c, seek_location, write_location);
    if (status != kDone) return status;
    c.cache.clear();
  }
  for (uint32_t done = 0; done < bytes; done += kPageBytes) {
    // With 1024 bytes at page 7, done takes the values 0 and 512, and the images are stored as
    // pages 7 and 8.
    c.cache.store(page + done / kPageBytes, host_bytes(e, from) + done, true);
  }
  return kDone;
}

int16_t write_back_cache(EngineState& e, IndexControl& c, uint16_t seek_location, uint16_t write_location) {
  constexpr size_t kRunPages = 64;  // 32 KiB a write
  std::vector<uint32_t> dirty = c.cache.dirty_pages();
  std::vector<uint8_t> run;
  for (size_t i = 0; i < dirty.size();) {
    // Dirty pages 3, 4, 5 and 9 give a run of n = 3 written at offset 1536, then one of n = 1 at
    // 4608.
    size_t n = 1;
    while (i + n < dirty.size() && n < kRunPages && dirty[i + n] == dirty[i] + n) ++n;
    run.resize(n * kPageBytes);
    for (size_t j = 0; j < n; ++j) std::memcpy(run.data() + j * kPageBytes, c.cache.find(dirty[i + j]), kPageBytes);
    if (os::seek(e, c.handle, static_cast<int32_t>(dirty[i] * kPageBytes), 0) < 0) {
      return fail(e.regs, kFailed, seek_location, kCodeSeek);
    }
    if (os::write_bytes(e, c.handle, run) != static_cast<int32_t>(run.size())) {
      return fail(e.regs, kWriteFailed, write_location, kCodeWrite);
    }
    // Marked only after the write, so that after a failure a later call still finds the rest
    // dirty.
    for (size_t j = 0; j < n; ++j) c.cache.mark_clean(dirty[i + j]);
    i += n;
  }
  return kDone;
}

void release_levels(EngineState& e, IndexControl& c) {
  for (PageLevel& level : c.levels) {
    if (!level.buffer.is_null()) os::release(e, level.buffer);
    level = PageLevel{};
  }
  c.current = 0;
  c.deepest = -1;
  c.level0().flags = kBeforeFirst;
}

int16_t drop_levels_below(EngineState& e, IndexControl& c, int k) {
  int16_t status = kDone;
  for (int j = kLevels - 1; j > k; --j) {
    PageLevel& level = c.level(j);
    if (level.page == 0) continue;
    // After a failure the other levels are still emptied but no longer written, and the first
    // error is returned. Buffers stay allocated for reuse.
    if (status == kDone) status = write_level(e, c, j, 2701);
    level.page = 0;
    level.flags = 0;
  }
  if (c.deepest > k) c.deepest = k;
  return status;
}

}  // namespace kv::engine
