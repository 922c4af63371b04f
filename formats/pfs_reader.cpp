// Reading PFS files; see pfs_reader.h.
#include "formats/pfs_reader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "common/text_utils.h"
#include "formats/pfs_text.h"

namespace kv::formats {
namespace {

constexpr uint32_t kBlocksPerChunk = 128;
// 16384 bytes, so the four slots hold at most 64 KB.
constexpr size_t kChunkBytes = kBlocksPerChunk * kPfsBlockBytes;
constexpr size_t kCacheSlots = 4;
// Marks a slot not yet loaded. It cannot be a real chunk, since 65536 blocks make chunks 0 to 511.
constexpr uint32_t kNoChunk = std::numeric_limits<uint32_t>::max();

uint16_t word_at(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

// Whole groups of 128 blocks are read at a time: records, their pages and run-on blocks mostly lie
// in the same group.
struct PfsReader::Cache {
  struct Slot {
    uint32_t chunk = kNoChunk;
    std::vector<uint8_t> bytes;
  };
  std::array<Slot, kCacheSlots> slots;
};

// Where a group's items are being read: the block in hand and the offset of the next byte.
struct ItemCursor {
  // Points into the reader's cache and holds only until the next call of block(); enter() replaces
  // it together with the block number.
  const uint8_t* bytes = nullptr;
  uint32_t block = 0;
  size_t pos = 0;
};

// A tail shorter than a block is not counted: 1000 bytes make 7 blocks. The cap is 65536, the
// number of blocks a word can name. The visited marks start at 0, a generation read_group() never
// uses.
PfsReader::PfsReader(RandomSource& source)
    : source_(source),
      blocks_(static_cast<uint32_t>(std::min<uint64_t>(source.size() / kPfsBlockBytes, kPfsLastBlock + 1))),
      cache_(std::make_unique<Cache>()),
      visited_(blocks_, 0) {}

// Defined here because the unique_ptr needs the complete Cache type to delete it.
PfsReader::~PfsReader() = default;

const uint8_t* PfsReader::block(uint32_t b) {
  if (b >= blocks_) return nullptr;
  const uint32_t chunk = b / kBlocksPerChunk;
  // A chunk has just one slot it can be in, its number modulo 4. Blocks 0 and 512 (chunks 0 and 4)
  // share slot 0, so loading one overwrites the bytes a pointer to the other refers to.
  Cache::Slot& slot = cache_->slots[chunk % kCacheSlots];
  if (slot.chunk != chunk) {
    // Cleared before the read, since the last chunk of a file may be short and would otherwise
    // keep bytes of the chunk held before.
    slot.bytes.assign(kChunkBytes, 0);
    source_.read_at(static_cast<uint64_t>(chunk) * kChunkBytes, slot.bytes);
    slot.chunk = chunk;
  }
  return slot.bytes.data() + static_cast<size_t>(b % kBlocksPerChunk) * kPfsBlockBytes;
}

PfsFault PfsReader::read_header(PfsHeader& header) {
  const uint8_t* bytes = block(0);
  if (bytes == nullptr) return fail(PfsFault::kHeaderBlocks, 0);
  header.form_block = word_at(bytes, pfs_offset::kFormBlock);
  header.record_count = word_at(bytes, pfs_offset::kRecordCount);
  header.last_record = word_at(bytes, pfs_offset::kLastRecord);
  // Block 0 is the header itself, so it cannot be the form. A last record of 0 is accepted and
  // means that there are no records. The record count is passed on unchecked.
  if (header.form_block == 0 || header.form_block >= blocks_ || header.last_record >= blocks_) {
    return fail(PfsFault::kHeaderBlocks, 0);
  }
  return PfsFault::kNone;
}

namespace {

// The steps of reading one group, over the reader's blocks.
class GroupRead {
 public:
  GroupRead(PfsReader& reader, std::vector<uint32_t>& visited, uint32_t generation)
      : r_(reader), visited_(visited), generation_(generation) {}

  // Every block of a group, whether a page or a run-on block, is entered through here. One set of
  // marks thus catches a loop of either kind or a mix of both, and a group can enter no more
  // blocks than the file has.
  PfsFault enter(uint32_t b, ItemCursor& c, size_t pos) {
    if (b == 0 || b >= r_.block_count()) return r_.fail(PfsFault::kBlockPastEnd, b);
    if (visited_[b] == generation_) return r_.fail(PfsFault::kChainLoop, b);
    visited_[b] = generation_;
    c = ItemCursor{r_.block(b), b, pos};
    return PfsFault::kNone;
  }

  PfsFault byte(ItemCursor& c, uint8_t& out) {
    // The link is followed only when another byte is wanted, so an item may end exactly at offset
    // 125 without needing a run-on block. Reading goes on at offset 0 of the new block, which has
    // no head of its own.
    if (c.pos >= kPfsRunOnOffset) {
      const uint16_t on = word_at(c.bytes, kPfsRunOnOffset);
      if (on == 0) return r_.fail(PfsFault::kItemPastBlock, c.block);
      if (const PfsFault f = enter(on, c, 0); f != PfsFault::kNone) return f;
    }
    out = c.bytes[c.pos++];
    return PfsFault::kNone;
  }

  // The items of one page, from the cursor on, appended to `texts` from index `used`.
  PfsFault page(ItemCursor& c, std::vector<std::string>& texts, size_t& used) {
    for (;;) {
      // Must come before the next head is read: byte() would report kItemPastBlock for a page that
      // merely ends with its block.
      if (c.pos >= kPfsRunOnOffset && word_at(c.bytes, kPfsRunOnOffset) == 0) return PfsFault::kNone;
      uint8_t low = 0, high = 0, column = 0, row = 0;
      if (const PfsFault f = bytes4(c, low, high, column, row); f != PfsFault::kNone) return f;
      const size_t length = static_cast<size_t>(low | (high << 8));
      if (length == 0) return PfsFault::kNone;
      // Also keeps the subtraction below from wrapping. A length of 9 leaves 5 bytes of encoded
      // text.
      if (length < kPfsItemHeaderBytes) return r_.fail(PfsFault::kItemLength, c.block);
      item_.resize(length - kPfsItemHeaderBytes);
      for (uint8_t& b : item_) {
        if (const PfsFault f = byte(c, b); f != PfsFault::kNone) return f;
      }
      // Strings from the group read before are used again; `used` counts the valid ones, and
      // read_group() drops the rest.
      if (texts.size() <= used) texts.emplace_back();
      std::string& text = texts[used++];
      text.clear();
      if (const PfsFault f = decode_pfs_text(item_, text); f != PfsFault::kNone) return r_.fail(f, c.block);
    }
  }

 private:
  PfsFault bytes4(ItemCursor& c, uint8_t& a, uint8_t& b, uint8_t& d, uint8_t& e) {
    // A head may be split between two blocks, so each of its bytes takes the run-on rule by
    // itself.
    for (uint8_t* out : {&a, &b, &d, &e}) {
      if (const PfsFault f = byte(c, *out); f != PfsFault::kNone) return f;
    }
    return PfsFault::kNone;
  }

  PfsReader& r_;
  std::vector<uint32_t>& visited_;
  uint32_t generation_;
  std::vector<uint8_t> item_;
};

}  // namespace

PfsFault PfsReader::read_group(uint32_t first_block, PfsGroup& group) {
  // A new generation makes all old marks stale without clearing them for each group. Only when the
  // counter wraps to 0 are they cleared, as marks from long ago could then match again.
  if (++generation_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0);
    generation_ = 1;
  }
  GroupRead read(*this, visited_, generation_);
  ItemCursor c;
  if (const PfsFault f = read.enter(first_block, c, kPfsGroupItemsOffset); f != PfsFault::kNone) return f;
  group.first_block = static_cast<uint16_t>(first_block);
  // The head words are copied now because reading the items moves the cursor to other blocks.
  group.record_number = word_at(c.bytes, pfs_offset::kRecordNumber);
  group.next_record = word_at(c.bytes, pfs_offset::kNextRecord);
  group.previous_record = word_at(c.bytes, pfs_offset::kPreviousRecord);
  size_t used = 0;
  for (;;) {
    // Taken before page() runs: afterwards the cursor may stand in a run-on block, whose first
    // word is item bytes and not a page link. `used` carries on over the pages, so items are
    // numbered through the whole group.
    const uint16_t next_page = word_at(c.bytes, pfs_offset::kNextPage);
    if (const PfsFault f = read.page(c, group.texts, used); f != PfsFault::kNone) return f;
    if (next_page == 0) break;
    if (const PfsFault f = read.enter(next_page, c, kPfsPageItemsOffset); f != PfsFault::kNone) return f;
  }
  // Without this, a group with 3 items read after one with 5 would keep two old texts.
  group.texts.resize(used);
  return PfsFault::kNone;
}

std::string pfs_label_name(std::string_view text) {
  if (text.empty() || text.back() != ':') return {};
  std::string name = common::trim_right(text.substr(0, text.size() - 1));
  // Keeps the end of a long label. "Our unit cost:" has 13 characters before the colon; the last
  // 10 are " unit cost", and trimming afterwards gives "unit cost".
  if (name.size() > kPfsNameLength) name.erase(0, name.size() - kPfsNameLength);
  return common::trim_left(name);
}

namespace {

// A record chain's next block, checked: false with the fault set when it cannot be followed.
bool check_link(uint32_t b, uint32_t blocks, std::vector<bool>& seen, PfsFault& fault) {
  // Callers stop at link 0 before they come here. `seen` covers a whole walk over records, unlike
  // the reader's marks, which count for one group only.
  if (b >= blocks) {
    fault = PfsFault::kBlockPastEnd;
    return false;
  }
  if (seen[b]) {
    fault = PfsFault::kChainLoop;
    return false;
  }
  seen[b] = true;
  return true;
}

void note_widths(PfsExamination& ex, const PfsGroup& g) {
  const int items = static_cast<int>(g.texts.size());
  if (items > ex.field_count) {
    ex.field_count = items;
    // Fields already known keep their widths and new ones start at 1, so a field that is blank in
    // every record still has width 1.
    ex.widths.resize(g.texts.size(), 1);
  }
  for (size_t i = 0; i < g.texts.size(); ++i) {
    // Capped for the width only: a text of 300 characters counts as 254 and stays whole in the
    // group.
    const int width = std::min(common::trim_right_length(g.texts[i]), kPfsMaxWidth);
    ex.widths[i] = std::max(ex.widths[i], width);
  }
}

}  // namespace

PfsExamination examine_pfs(PfsReader& reader, const std::function<void(uint16_t)>& progress) {
  PfsExamination ex;
  if ((ex.fault = reader.read_header(ex.header)) != PfsFault::kNone) return ex;
  std::vector<bool> seen(reader.block_count(), false);
  PfsGroup g;
  // The step reads the link from `g`, which is filled by then, since a fault leaves the function
  // before the step is reached.
  for (uint32_t b = ex.header.last_record; b != 0; b = g.previous_record) {
    if (!check_link(b, reader.block_count(), seen, ex.fault)) {
      ex.fault_block = b;
      return ex;
    }
    if ((ex.fault = reader.read_group(b, g)) != PfsFault::kNone) {
      ex.fault_block = reader.fault_block();
      return ex;
    }
    if (progress) progress(g.record_number);
    ++ex.records;
    note_widths(ex, g);
    // The chain ends at the record without a predecessor, and its block is where PfsRecordWalk can
    // start.
    if (g.previous_record == 0) ex.first_record = static_cast<uint16_t>(b);
  }
  // The form comes after the records because they alone set the number of fields. With 5 fields
  // and 7 form items the last two are ignored; with 3 items, fields 4 and 5 stay unnamed.
  if ((ex.fault = reader.read_group(ex.header.form_block, g)) != PfsFault::kNone) {
    ex.fault_block = reader.fault_block();
    return ex;
  }
  ex.names.assign(static_cast<size_t>(ex.field_count), std::string());
  for (size_t i = 0; i < g.texts.size() && i < ex.names.size(); ++i) ex.names[i] = pfs_label_name(g.texts[i]);
  return ex;
}

PfsRecordWalk::PfsRecordWalk(PfsReader& reader, uint16_t first_record)
    : reader_(reader), next_(first_record), seen_(reader.block_count(), false) {}

bool PfsRecordWalk::next(PfsGroup& group) {
  // A fault is final: later calls give false again and leave the fault and its block as they were.
  // A false result with no fault set means the end of the chain.
  if (next_ == 0 || fault_ != PfsFault::kNone) return false;
  if (!check_link(next_, reader_.block_count(), seen_, fault_)) {
    fault_block_ = next_;
    return false;
  }
  // A failed read may leave `group` partly filled, so its content counts only when next() gives
  // true.
  if ((fault_ = reader_.read_group(next_, group)) != PfsFault::kNone) {
    fault_block_ = reader_.fault_block();
    return false;
  }
  next_ = group.next_record;
  return true;
}

}  // namespace kv::formats
