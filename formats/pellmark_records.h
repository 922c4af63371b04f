// The records of a Pellmark II database (N + "IX.DTA"), both ways, and what the export leaves out.
//
// Fixed-length records with no separators and no line ends; record length = the field widths added
// up + the number of fields f. Each record holds the field values one after the other, each exactly
// its width, then f bytes (written as blanks, never read). Record r starts at (r - 1) x length.
//
// Export limits: at most 40 fields (the others are left out); a field is as wide as its length, 10
// for dates, at most 60 (a wider one is narrowed and its values cut). The layout counts what it left
// out and the writer counts the values that lost characters other than blanks, so that the export
// can say so.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/delimited_writer.h"
#include "formats/pellmark_header.h"
#include "formats/text_lines.h"

namespace kv::formats {

inline constexpr size_t kPellmarkMaxFields = 40;
inline constexpr int kPellmarkMaxWidth = 60;
inline constexpr int kPellmarkDateWidth = 10;

// Reads records one after the other. A piece shorter than a record at the end is not a record.
class PellmarkRecordReader {
 public:
  PellmarkRecordReader(ByteSource& source, const PellmarkHeader& header);

  // The next record; false at the end of the source.
  bool next();
  // The value of field i of the record read last.
  std::string_view value(size_t i) const;
  // After next() gave false: the source ended inside a record.
  bool ended_inside_record() const { return partial_; }

 private:
  bool fill();

  ByteSource& source_;
  std::vector<size_t> starts_;
  std::vector<int> widths_;
  size_t length_ = 0;
  std::string buffer_;
  size_t record_ = 0;  // offset of the record read last in buffer_
  size_t pos_ = 0;     // first byte not handed out
  size_t end_ = 0;     // bytes in buffer_
  bool done_ = false;
  bool partial_ = false;
};

// The number of whole records in a data file of `bytes` bytes.
uint32_t pellmark_whole_records(uint64_t bytes, size_t record_length);

struct PellmarkExportField {
  std::string name;
  char type = 'C';
  int length = 1;
};

struct PellmarkLayout {
  std::vector<PellmarkField> fields;  // at most 40, each at most 60 wide
  uint32_t fields_left_out = 0;       // past the 40th
  uint32_t fields_narrowed = 0;       // wider than 60
};

PellmarkLayout plan_pellmark_export(std::span<const PellmarkExportField> selected);

class PellmarkRecordWriter {
 public:
  PellmarkRecordWriter(const PellmarkLayout& layout, ByteSink sink);

  // The values of the layout's fields (further values are not written), each cut or padded with
  // blanks to its width, then one blank per field.
  void write(std::span<const std::string_view> values);
  uint32_t values_cut() const { return values_cut_; }

 private:
  std::vector<int> widths_;
  ByteSink sink_;
  std::string record_;
  uint32_t values_cut_ = 0;
};

}  // namespace kv::formats
