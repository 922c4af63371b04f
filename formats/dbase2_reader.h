// Reading dBase II database files (layout in dbase2_layout.h): the header check, the field
// descriptors and the records, one after the other, from a byte source the caller owns.
//
// Header (`read_header`):
//   1. The first byte must be 2 (an empty file has none): otherwise kNotDbase2.
//   2. Descriptors are read from offset 8 while fewer than 32 were read and the next byte is not
//      0x0D: name = the non-zero bytes among bytes 0..9, type = byte 11 with bit 5 cleared (so
//      "c" reads as "C"), width = byte 12, decimals = byte 15.
//   3. A damaged header is refused with its own fault, never read on: the file ends before the end
//      mark (or before the 32nd descriptor), no field at all, a field of width 0, or a record
//      length smaller than 1 + the sum of the widths (the fields would overlap the next record).
// Records (`next_record`), from offset 521, each record length bytes:
//   4. Each field text is the field's bytes with the zero bytes dropped and leading blanks removed.
//      The deleted mark is reported, never acted on: deleted records are read like the others.
//   5. Reading stops after the header's record count, without looking for an end-of-file byte.
//   6. A record counts as there when the file holds at least one byte after its deleted mark; the
//      bytes the file lacks read as zero bytes (empty texts). The first record that is not there
//      ends the reading, and `records_missing` tells how many the header promised beyond it: no
//      record is ever invented.
//   7. Memory stays in proportion to one piece of the file (32 KiB, or one record when that is
//      longer), never to the whole file; the source is asked for at most 32 KiB at a time, and
//      short reads are read on. Every loop ends at the header's count or at the end of the source.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbase2_layout.h"
#include "formats/text_lines.h"

namespace kv::formats {

enum class Dbase2Fault {
  kNone,
  kNotDbase2,          // empty, or the first byte is not 2
  kHeaderCut,          // the file ends inside the descriptor table
  kNoFields,           // the end mark comes before any descriptor
  kZeroWidth,          // a descriptor of width 0
  kShortRecordLength,  // the record length leaves no room for the fields
};

struct Dbase2Header {
  uint16_t record_count = 0;
  uint8_t update_month = 0;
  uint8_t update_day = 0;
  uint8_t update_year = 0;
  uint16_t record_length = 0;
  std::vector<Dbase2Field> fields;
};

// The fault of a header's descriptors and record length (checks 3 above, file length aside).
Dbase2Fault check_header(const Dbase2Header& header);

class Dbase2Reader {
 public:
  explicit Dbase2Reader(ByteSource& source) : source_(source) {}

  // Reads the header from the first byte of the source; `progress` is told the number of each
  // descriptor read. Records can be read only after kNone.
  Dbase2Fault read_header(const std::function<void(int)>& progress = {});
  const Dbase2Header& header() const { return header_; }

  // The next record into `texts()` and `deleted()`; false when there is none (rule 5 or 6).
  bool next_record();
  const std::vector<std::string>& texts() const { return texts_; }
  bool deleted() const { return deleted_; }

  uint32_t records_read() const { return records_read_; }
  // Records the header promised that the file does not hold; 0 until the reading ended early.
  uint32_t records_missing() const { return records_missing_; }

 private:
  size_t fill(size_t wanted);  // at least `wanted` bytes pending unless the source ends; the count
  void skip(size_t count);

  ByteSource& source_;
  Dbase2Header header_;
  std::string pending_;
  size_t start_ = 0;  // first pending byte not yet consumed
  bool source_done_ = false;
  bool header_read_ = false;
  uint32_t records_read_ = 0;
  uint32_t records_missing_ = 0;
  std::vector<std::string> texts_;
  bool deleted_ = false;
};

}  // namespace kv::formats
