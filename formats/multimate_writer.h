// Writing Multimate secondary documents: one page per record of field-name / value pairs, for
// merging into letters, written in 512-byte blocks. Multi-byte values are written low byte first.
//
// N = the number of records the document describes; B = blocks per record, the fewest 512-byte
// blocks that hold the largest record the fields allow: 80 bytes, plus for each field the length
// of its name + its column width (10 for a "D" field) + 5.
//
// Block 0, the document header:
//   offset size  content
//     0     20   the database name, padded with blanks (or cut)
//    20     20   "KVX" and 17 zero bytes
//    40    364   zero bytes
//   404      8   today's date: month, separator, day, separator, two-digit year
//   412      8   the same date again
//   420     60   zero bytes
//   480      4   2Eh 04h 00h, then (fields of the database x 2 + 2), low 8 bits
//   484     23   zero bytes
//   507      1   01h
//   508      2   N (a count above 32767 is run-time error 6, overflow, before anything is written)
//   510      2   1
//
// Block 1, the record tables (one byte per entry):
//     0      N   for record t = 1 ... N its first block, 2 + (t - 1) x B
//     N          zero bytes up to offset 256
//   256      1   0
//   257      1   N + 1
//   258      N   B for every record
//                zero bytes up to offset 512
//
// Each record, from a block boundary, exactly B blocks:
//   01h 00h FFh 03h B3h 31h, 72 bytes 2Eh, AEh               the prefix
//   C3h name C3h AEh value C3h AEh                           per field, in field order
//   00h, zero bytes up to the end of its B blocks            the end
// Values: a "D" field as the caller formatted it (month, separator, day, separator, year); any
// other the text without its trailing blanks. Every value is cut to its column width, so a record
// never needs more than B blocks.
//
// Limits: the tables hold one byte per entry inside block 1, so they describe a document only while
// N + 1 and every first-block number fit in a byte and the B entries end inside the block:
// `MultimateRecordLimit` is the largest such N for a given B (254 for one-block records). Callers
// refuse a larger N before they create the file; `WriteHeader` refuses it too. Records beyond N
// are not written (they would not be in the tables) and are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/delimited_writer.h"

namespace kv::formats {

inline constexpr size_t kMultimateBlockBytes = 512;

struct MultimateField {
  std::string name;
  char type = 'C';
  int width = 10;  // the field width of the database
};

struct MultimateDate {
  int month = 1;
  int day = 1;
  int year = 1980;
};

struct MultimateDocument {
  std::string database_name;
  MultimateDate today;
  std::string date_separator = "-";
  int database_field_count = 0;        // every field of the database, selected or not
  int record_count = 0;                // N
  std::vector<MultimateField> fields;  // the selected fields, in field-table order
};

// B for the selected fields.
int MultimateBlocksPerRecord(std::span<const MultimateField> fields);
// The largest N whose tables block 1 can hold for records of `blocks` blocks (0 when none).
int MultimateRecordLimit(int blocks);

class MultimateWriter {
 public:
  MultimateWriter(MultimateDocument document, ByteSink sink);

  // Blocks 0 and 1. Error 6 for N above 32767; std::length_error for N above the record limit.
  void WriteHeader();
  // One value per selected field, in their order; missing values are empty.
  void WriteRecord(std::span<const std::string_view> values);

  int BlocksPerRecord() const { return blocks_; }
  size_t RecordsWritten() const { return written_; }
  size_t RecordsLeftOut() const { return left_out_; }

 private:
  void WriteHeaderBlock(int16_t count);
  void WriteTableBlock();

  MultimateDocument document_;
  ByteSink sink_;
  int blocks_;
  size_t written_ = 0;
  size_t left_out_ = 0;
  std::string block_;
};

}  // namespace kv::formats
