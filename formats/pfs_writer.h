// Writing PFS files: the form built from the field names, one group per record, the header.
//
// The form (the first group, in the first block handed out, 127 in a new file): its first block
// carries 1 at offset 4 and BD98h at offset 6. Layout starts on page 1, line 1; each field needs
// INT((width + 92) / 80) lines; when line + that number would pass line 22 the layout goes on at line
// 1 of the next page. The field's form position is 25 x page + line. Its label item (column 0, at
// that line) is the name padded with blanks to 10 characters and ":".
//
// A record: its first block carries 1 at offset 4, the record number at 6, 0 at 8 (the next record's
// block, stored when that record is written) and the previous record's block at 10. Each value is
// an item with column 12 at the line of its field's form position (position mod 25) on the page of
// that position (position div 25).
//
// Pages: a further page of a group starts in a block of its own; the word at offset 0 of the first
// block of the page before names it, and it carries the page before at offset 2 and its page number
// at 4; its items start at offset 6. Every page (the last one too) ends with a length word of 0,
// written through the byte rule: a page whose items end exactly at offset 126 therefore ends in a
// run-on block that holds only that word.
//
// A file has room for 65,472 blocks below block 65536. A record is written only when all the blocks
// it takes are still to be had; otherwise it is left out and counted (the file stays complete and
// readable with the records before it). So a file holds at most 65,471 records of one block.
//
// Header (block 0, written by `finish`): see pfs_layout.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pfs_blocks.h"
#include "formats/pfs_layout.h"

namespace kv::formats {

inline constexpr int kPfsLastLine = 22;
inline constexpr int kPfsLinesPerPage = 25;  // form positions are 25 x page + line
inline constexpr uint8_t kPfsLabelColumn = 0;
inline constexpr uint8_t kPfsValueColumn = 12;

struct PfsFormField {
  std::string_view name;
  int width = 1;
};

struct PfsWriteReport {
  uint32_t records_written = 0;
  uint32_t records_left_out = 0;  // no room left in the file
  uint32_t values_changed = 0;    // values with characters of codes 128..255, written as "?"
};

// The lines a field of `width` takes on the form.
int pfs_form_lines(int width);

class PfsWriter {
 public:
  explicit PfsWriter(RandomSink& sink);

  void write_form(std::span<const PfsFormField> fields);
  // One value per form field, in form order. False when the record was left out.
  bool write_record(std::span<const std::string_view> values);
  // The header; the file is complete after it.
  void finish();

  const PfsWriteReport& report() const { return report_; }
  // The form position of field i (0-based), for tests.
  int form_position(size_t i) const { return positions_[i]; }

 private:
  void write_item(uint8_t column, int line, std::string_view encoded);
  void next_page(uint16_t page);
  void end_page() { blocks_.word(0); }
  uint32_t blocks_needed() const;

  PfsBlockWriter blocks_;
  std::vector<int> positions_;
  uint16_t form_block_ = 0;
  uint16_t form_last_page_ = 0;
  uint16_t form_pages_ = 0;
  uint16_t records_ = 0;
  uint16_t last_record_ = 0;
  uint16_t page_first_ = 0;  // first block of the page being written
  std::vector<std::string> encoded_;
  mutable std::vector<size_t> page_bytes_;
  PfsWriteReport report_;
};

}  // namespace kv::formats
