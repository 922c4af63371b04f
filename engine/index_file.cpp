// Creating, opening, flushing and closing index files, and the index information request; the
// layout is in index_page.h, the level cache in index_levels.cpp.
#include "engine/index_file.h"

#include <algorithm>
#include <cstring>

#include "engine/key_compare.h"
#include "engine/os_layer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

using namespace index_error;

// Creates, opens, flushes and closes index files and reads back a file's key expression. Opening
// fills a free control block from the header page, and the block counts as in use only once that
// header has passed its checks. Flushing moves changed level images into the page cache, then the
// cache into the file, then the root and next page numbers into the header. Closing flushes first,
// then frees the level buffers and the control block.
constexpr uint16_t kCreateWorkBytes = 1024;
constexpr size_t kInfoExpressionLimit = 350;  // the expression and its NUL as GetIndexInfo copies it

// A DOS block that is given back when the scope ends.
class DosBlock {
 public:
  // The block is zeroed because create_index fills in only parts of it and relies on zeros
  // elsewhere. When the allocation fails the object still exists, so ok() has to be checked before
  // bytes() is used.
  DosBlock(EngineState& e, uint32_t bytes) : e_(e), block_(os::allocate(e, bytes)) {
    if (!block_.is_null()) std::memset(host_bytes(e, block_), 0, bytes);
  }
  ~DosBlock() {
    if (!block_.is_null()) os::release(e_, block_);
  }
  // A copy would release the same DOS block a second time.
  DosBlock(const DosBlock&) = delete;
  DosBlock& operator=(const DosBlock&) = delete;
  bool ok() const { return !block_.is_null(); }
  pc::FarPtr far() const { return block_; }
  uint8_t* bytes() const { return host_bytes(e_, block_); }

 private:
  EngineState& e_;
  pc::FarPtr block_;
};

char upper(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// Root page 1 and next free page 2 match the two pages create_index writes: this header as page 0
// and an empty leaf as page 1. A 10-byte key gives entries of 18 bytes; the longest key
// create_index accepts, 100, gives 108, so the size fits its byte.
void fill_header(uint8_t* h, uint8_t key_length, uint8_t key_type) {
  auto entry_size = static_cast<uint8_t>(key_length + kEntryHeaderBytes);
  put32(h + header::kRoot, 1);
  put32(h + header::kNextPage, 2);
  put16(h + header::kKeyLength, key_length);
  put16(h + header::kEntriesPerPage, static_cast<uint16_t>(kEntryAreaBytes / entry_size));
  put16(h + header::kKeyType, key_type);
  put16(h + header::kEntrySize, entry_size);
}

IndexControl* free_control(EngineState& e) {
  for (IndexControl& c : e.indexes->controls) {
    if (!c.in_use) return &c;
  }
  return nullptr;
}

// The geometry a header describes is one the page code can work with: a key type of 0 or 1, numeric
// keys of 8 bytes, an entry size of at least key length + 8 (other programs round it up to a multiple
// of 4), and between 4 entries per page (so that both halves of a split keep two entries) and as many
// as fit.
bool geometry_valid(const IndexControl& c) {
  if (c.key_type > kNumericKey || c.key_length == 0) return false;
  if (c.key_type == kNumericKey && c.key_length != kNumericKeyBytes) return false;
  if (c.entry_size < c.key_length + kEntryHeaderBytes) return false;
  return c.entries_per_page >= 4 && c.entries_per_page <= page_capacity(c.entry_size);
}

// Reads the header page of a newly opened file into the control block.
int16_t read_header(EngineState& e, IndexControl& c) {
  DosBlock buffer(e, kPageBytes);
  if (!buffer.ok()) return fail(e.regs, kFailed, 1403, kMemoryAllocation);
  if (os::read(e, c.handle, buffer.far(), kPageBytes) != static_cast<int32_t>(kPageBytes)) {
    return fail(e.regs, kFailed, 1404, kCodeRead);
  }
  const uint8_t* h = buffer.bytes();
  // The as_read copies remember what the file holds, so that write_header_numbers can tell whether
  // anything has to be written.
  c.root = c.root_as_read = get32(h + header::kRoot);
  c.next_page = c.next_page_as_read = get32(h + header::kNextPage);
  c.key_length = h[header::kKeyLength];
  c.entries_per_page = h[header::kEntriesPerPage];
  c.key_type = h[header::kKeyType];
  c.entry_size = h[header::kEntrySize];
  if (c.key_type > kNumericKey || !geometry_valid(c) || c.next_page < 2 || c.next_page > kMaxPages) {
    return fail(e.regs, kInvalidIndex, 1405, kCodeInvalid);
  }
  int64_t size = os::seek(e, c.handle, 0, 2);
  if (size < 0) return fail(e.regs, kFailed, 1404, kCodeRead);
  // Rounded up so that a partial last page counts: 1025 bytes make 3 pages. The cap at kMaxPages
  // keeps seek offsets in range.
  auto file_pages = static_cast<uint32_t>(std::min<int64_t>((size + kPageBytes - 1) / kPageBytes, kMaxPages));
  c.page_limit = std::max(file_pages, c.next_page);
  c.file_pages = file_pages;
  return kDone;
}

// Writes root and next page at offset 0 when they differ from what the file holds.
int16_t write_header_numbers(EngineState& e, IndexControl& c, uint16_t location) {
  if (c.root == c.root_as_read && c.next_page == c.next_page_as_read) return kDone;
  uint8_t numbers[8];
  put32(numbers, c.root);
  put32(numbers + 4, c.next_page);
  if (os::seek(e, c.handle, 0, 0) < 0 || os::write_bytes(e, c.handle, numbers) != 8) {
    return fail(e.regs, kWriteFailed, location, kCodeSeekWrite);
  }
  // Updated only after a successful write, so that after a failure the next flush tries again.
  c.root_as_read = c.root;
  c.next_page_as_read = c.next_page;
  return kDone;
}

}  // namespace

int16_t create_index(EngineState& e, std::string_view name, std::string_view expression, uint8_t key_length,
                     uint8_t type_letter) {
  char type = upper(type_letter);
  if (type != 'C' && type != 'D' && type != 'N') return fail(e.regs, kFailed, 1301, kCodeBadParameter);
  // Types D and N both store 8-byte numeric keys, so the caller's length is ignored, and
  // index_info later reports N for either.
  if (type != 'C') key_length = kNumericKeyBytes;
  if (key_length == 0 || key_length > 100) return fail(e.regs, kFailed, 1302, kCodeBadParameter);
  DosBlock work(e, kCreateWorkBytes);
  if (!work.ok()) return fail(e.regs, kFailed, 1303, kMemoryAllocation);
  fill_header(work.bytes(), key_length, type == 'C' ? kCharacterKey : kNumericKey);
  // Checked before the file is created, so a bad expression leaves nothing on disk. The text is
  // copied without a terminator; the zeroed block supplies the NUL that index_info looks for.
  if (expression.empty() || expression.size() >= header::kExpressionLimit) {
    return fail(e.regs, kBadKeyExpression, 1304, kCodeBadParameter);
  }
  std::memcpy(work.bytes() + header::kExpression, expression.data(), expression.size());
  int32_t handle = os::create(e, name);
  if (handle < 0) return fail(e.regs, kFailed, 1305, kCodeCreate);
  auto h = static_cast<uint16_t>(handle);
  if (os::write(e, h, work.far(), kCreateWorkBytes) != kCreateWorkBytes) {
    int16_t s = fail(e.regs, kWriteFailed, 1306, kCodeWrite);
    os::discard_created(e, h, name);
    return s;
  }
  if (os::close(e, h) < 0) {
    int16_t s = fail(e.regs, kWriteFailed, 1306, kCodeWrite);
    os::discard_created(e, h, name);
    return s;
  }
  return kDone;
}

int16_t open_index(EngineState& e, std::string_view name, IndexControl*& out) {
  IndexControl* c = free_control(e);
  if (c == nullptr) return fail(e.regs, kFailed, 1401, kCodeTooManyOpen);
  int32_t handle = os::open(e, name);
  if (handle < 0) return fail(e.regs, kFailed, 1402, kCodeOpen);
  *c = IndexControl{};
  c->handle = static_cast<uint16_t>(handle);
  int16_t status = read_header(e, *c);
  if (status != kDone) {
    os::close(e, c->handle);
    *c = IndexControl{};
    return status;
  }
  c->in_use = true;
  c->level0().flags = kBeforeFirst;
  out = c;
  return kDone;
}

int16_t flush_index(EngineState& e, IndexControl& c) {
  int16_t status = kDone;
  // write_level only puts images into the page cache, so this pass has to come before
  // write_back_cache. The levels keep their pages and buffers, and the next load_page of the same
  // page needs no copy.
  for (int k = kLevels - 1; k >= 0; --k) {
    PageLevel& level = c.level(k);
    if (status == kDone && level.page != 0) status = write_level(e, c, k, 2801);
    level.flags = static_cast<uint8_t>((level.flags & kPositionFlags) | kPageRead);
  }
  if (status == kDone) status = write_back_cache(e, c, 2801, 2802);
  if (status != kDone) return status;
  // The header follows the pages, so that a flushed index is whole on disk.
  return write_header_numbers(e, c, 2802);
}

int16_t close_index(EngineState& e, IndexControl& c) {
  int16_t status = flush_index(e, c);
  if (status == kDone) status = write_header_numbers(e, c, 1503);
  // The buffers are DOS memory that the control block merely points to, so they go before the
  // block is reset; afterwards nothing could find them to release them.
  release_levels(e, c);
  // The handle is closed even after a failed flush, and the earlier error stays the one reported.
  if (os::close(e, c.handle) < 0 && status == kDone) status = fail(e.regs, kFailed, 1504, kCodeClose);
  c = IndexControl{};
  return status;
}

int16_t index_info(EngineState& e, IndexControl& c, pc::FarPtr destination, IndexInfo& info) {
  int16_t status = kDone;
  if (os::seek(e, c.handle, 0, 0) < 0) {
    status = fail(e.regs, kFailed, 2501, kCodeSeek);
  } else {
    DosBlock buffer(e, kPageBytes);
    if (!buffer.ok()) {
      status = fail(e.regs, kFailed, 2502, kMemoryAllocation);
    } else if (os::read(e, c.handle, buffer.far(), kPageBytes) != static_cast<int32_t>(kPageBytes)) {
      status = fail(e.regs, kFailed, 2503, kCodeRead);
    } else {
      const uint8_t* text = buffer.bytes() + header::kExpression;
      // The limit counts the NUL, so the longest expression accepted here has 349 characters.
      const void* nul = std::memchr(text, 0, kInfoExpressionLimit);
      if (nul == nullptr) {
        status = fail(e.regs, kInvalidIndex, 2504, kCodeBadParameter);
      } else {
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
        e.pc.memory().write_block(destination.address(), text, length + 1);
        info.type_letter = c.key_type == kNumericKey ? 'N' : 'C';
        info.key_length = c.key_length;
      }
    }
  }
  if (status != kDone) release_levels(e, c);
  return status;
}

bool flush_and_close_all_indexes(EngineState& e) {
  bool all_closed = true;
  for (IndexControl& c : e.indexes->controls) {
    if (!c.in_use) continue;
    // Slots pointing at this block are cleared first, since close_index resets it and open_index
    // may then give it to another file.
    for (IndexControl*& slot : e.index_slot) {
      if (slot == &c) slot = nullptr;
    }
    // A failure is remembered but does not stop the loop, so the remaining indexes still get
    // closed.
    if (close_index(e, c) != kDone) all_closed = false;
  }
  return all_closed;
}

}  // namespace kv::engine
