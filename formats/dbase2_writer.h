// Writing dBase II database files (layout in dbase2_layout.h) as bytes handed to a sink the caller
// provides.
//
// Fields (`dbase2_field_for`): the name without trailing blanks, in capitals, at most 10
// characters; type "N" for "N" fields and "C" for every other type ("C", "D", "L", "M"); width =
// the field width, 10 for "D" (the caller writes dates as month, separator, day, separator,
// four-digit year) and 255, the widest field, for "M" (the caller writes a memo's text, which a
// field of its block number's width would cut to nothing); decimals as they are.
//
// Guarantees of `Dbase2Writer`:
//   1. Only the first 32 fields it is given go into the file; `left_out` names the others, so that
//      the caller can say which they were. The record length is 1 + the widths of those 32.
//   2. The header is exactly 521 bytes: descriptors, 0x0D after the last one (also after a 32nd,
//      at offset 520), zero bytes in every unused slot.
//   3. Each record is exactly the record length: " " or "*", then every text fitted to its field
//      (padded with blanks or cut), so a text can never shift the fields after it.
//   4. Bytes are collected and handed to the sink in pieces; `Finish` hands on the rest and must
//      be called once after the last record. No end-of-file byte follows the records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbase2_layout.h"
#include "formats/delimited_writer.h"

namespace kv::formats {

inline constexpr int kDbase2DateWidth = 10;

// The date of the header's last update: month 1..12, day 1..31, year (its last two digits count).
struct Dbase2Date {
  int month = 1;
  int day = 1;
  int year = 0;
};

// The descriptor a database field is written with.
Dbase2Field dbase2_field_for(std::string_view name, char type, int width, int decimals);

class Dbase2Writer {
 public:
  Dbase2Writer(std::vector<Dbase2Field> fields, ByteSink sink);

  const std::vector<Dbase2Field>& fields() const { return fields_; }
  const std::vector<std::string>& left_out() const { return left_out_; }
  uint16_t record_length() const { return record_length_; }

  void WriteHeader(uint16_t record_count, Dbase2Date updated);
  // `texts` holds one text per field of `fields()`, in their order; missing ones are blank.
  void WriteRecord(bool deleted, std::span<const std::string_view> texts);
  void Finish();

 private:
  void flush_if_full();

  std::vector<Dbase2Field> fields_;
  std::vector<std::string> left_out_;
  uint16_t record_length_ = 1;
  ByteSink sink_;
  std::string bytes_;
};

}  // namespace kv::formats
