// Writing PFS files; see pfs_writer.h.
#include "formats/pfs_writer.h"

#include <array>

#include "formats/pfs_text.h"

namespace kv::formats {
namespace {

// Lays out a form from field names, then writes records as linked blocks that follow that layout.
// write_form has to come first, since it fixes the positions and the page count that write_record
// and blocks_needed rely on; finish comes last, when the block numbers and counts for the header
// are final. Form and records share page_first_, the first block of the page in progress, which
// next_page needs to link pages in both directions.
constexpr uint8_t kRowMark = 0x80;
constexpr size_t kLabelNameWidth = 10;

}  // namespace

// A width of 67 gives 159 / 80 = 1 line, 68 gives 160 / 80 = 2.
int pfs_form_lines(int width) { return (width + 92) / 80; }

PfsWriter::PfsWriter(RandomSink& sink) : blocks_(sink) {}

void PfsWriter::write_item(uint8_t column, int line, std::string_view encoded) {
  blocks_.word(static_cast<uint16_t>(encoded.size() + kPfsItemHeaderBytes));
  blocks_.byte(column);
  blocks_.byte(static_cast<uint8_t>((line - 1) | kRowMark));
  blocks_.bytes(encoded);
}

// The old page must get its ending word while its block is still the current one, and page_first_
// changes last because both links between the pages use its old value.
void PfsWriter::next_page(uint16_t page) {
  end_page();
  const uint16_t block = blocks_.allocate();
  blocks_.patch_word(page_first_, pfs_offset::kNextPage, block);
  blocks_.store();
  blocks_.start(block);
  blocks_.set_word(pfs_offset::kPreviousPage, page_first_);
  blocks_.set_word(pfs_offset::kPageNumber, page);
  blocks_.set_position(kPfsPageItemsOffset);
  page_first_ = block;
}

void PfsWriter::write_form(std::span<const PfsFormField> fields) {
  form_block_ = blocks_.allocate();
  blocks_.start(form_block_);
  blocks_.set_word(pfs_offset::kOne, 1);
  blocks_.set_word(pfs_offset::kRecordNumber, kPfsFormMark);
  blocks_.set_position(kPfsGroupItemsOffset);
  page_first_ = form_block_;
  uint16_t page = 1;
  int line = 1;
  positions_.clear();
  std::string label, encoded;
  for (const PfsFormField& field : fields) {
    const int lines = pfs_form_lines(field.width);
    if (line + lines > kPfsLastLine) {
      next_page(++page);
      line = 1;
    }
    positions_.push_back(kPfsLinesPerPage * page + line);
    label.assign(field.name);
    if (label.size() < kLabelNameWidth) label.resize(kLabelNameWidth, ' ');
    label += ':';
    encoded.clear();
    encode_pfs_text(label, encoded);
    write_item(kPfsLabelColumn, line, encoded);
    line += lines;
  }
  end_page();
  blocks_.store();
  form_last_page_ = page_first_;
  form_pages_ = page;
}

// The blocks a record of these encoded values takes: per page its first block, which holds items
// from offset 12 (the group's first page) or 6 up to 125, and run-on blocks of 126 bytes each for
// the rest of its items and the length word of 0 that ends it.
uint32_t PfsWriter::blocks_needed() const {
  // Each page starts with the 2 bytes of its ending word. On the first page 112 item bytes make
  // 114, which just fills the room of 126 - 12; 114 item bytes make 116, and the 2 left over cost
  // a run-on block.
  page_bytes_.assign(form_pages_, 2);
  for (size_t i = 0; i < encoded_.size() && i < positions_.size(); ++i) {
    page_bytes_[static_cast<size_t>(positions_[i] / kPfsLinesPerPage - 1)] += encoded_[i].size() + kPfsItemHeaderBytes;
  }
  uint32_t blocks = 0;
  for (size_t p = 0; p < page_bytes_.size(); ++p) {
    const size_t room = kPfsRunOnOffset - (p == 0 ? kPfsGroupItemsOffset : kPfsPageItemsOffset);
    const size_t rest = page_bytes_[p] > room ? page_bytes_[p] - room : 0;
    blocks += 1 + static_cast<uint32_t>((rest + kPfsRunOnOffset - 1) / kPfsRunOnOffset);
  }
  return blocks;
}

bool PfsWriter::write_record(std::span<const std::string_view> values) {
  encoded_.resize(values.size());
  bool changed = false;
  for (size_t i = 0; i < values.size(); ++i) {
    encoded_[i].clear();
    changed |= encode_pfs_text(values[i], encoded_[i]);
  }
  // This check precedes the first allocation and link, so a record left out uses up no block and
  // no record number.
  if (blocks_.blocks_left() < blocks_needed()) {
    ++report_.records_left_out;
    return false;
  }
  const uint16_t block = blocks_.allocate();
  if (records_ > 0) blocks_.patch_word(last_record_, pfs_offset::kNextRecord, block);
  blocks_.start(block);
  blocks_.set_word(pfs_offset::kOne, 1);
  blocks_.set_word(pfs_offset::kRecordNumber, ++records_);
  // At this point last_record_ is still the record before, or 0 for the first one, so it must not
  // be updated any earlier.
  blocks_.set_word(pfs_offset::kPreviousRecord, last_record_);
  blocks_.set_position(kPfsGroupItemsOffset);
  last_record_ = page_first_ = block;
  uint16_t page = 1;
  for (size_t i = 0; i < values.size() && i < positions_.size(); ++i) {
    const int position = positions_[i];
    while (page < position / kPfsLinesPerPage) next_page(++page);
    write_item(kPfsValueColumn, position % kPfsLinesPerPage, encoded_[i]);
  }
  end_page();
  blocks_.store();
  ++report_.records_written;
  if (changed) ++report_.values_changed;
  return true;
}

// The form's last page comes from form_last_page_, because page_first_ moves on with every record
// written.
void PfsWriter::finish() {
  std::array<uint8_t, kPfsBlockBytes> header{};
  namespace o = pfs_offset;
  put_word(header, o::kFormBlock, form_block_);
  put_word(header, o::kLastPage, form_last_page_);
  put_word(header, o::kPageCount, form_pages_);
  put_word(header, o::kRecordCount, records_);
  put_word(header, o::kLastRecord, last_record_);
  put_word(header, o::kGroupEnd, static_cast<uint16_t>(blocks_.group_end() / 4 - 1));
  put_word(header, o::kFreeInGroup, static_cast<uint16_t>(blocks_.free_in_group()));
  put_word(header, o::kNextFree, static_cast<uint16_t>(blocks_.next_free()));
  for (size_t i = 0; i < kPfsTypeMark.size(); ++i) header[o::kTypeMark + i] = static_cast<uint8_t>(kPfsTypeMark[i]);
  put_word(header, o::kFormAgain, form_block_);
  put_word(header, o::kLastPageAgain, form_last_page_);
  blocks_.store_header(header);
  blocks_.flush();
}

}  // namespace kv::formats
