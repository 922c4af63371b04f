// The header, descriptors and records of dBase II files; see dbase2_writer.h.
#include "formats/dbase2_writer.h"

#include <algorithm>
#include <utility>

#include "common/text_utils.h"

namespace kv::formats {
namespace {

// Bytes collected before they go to the sink. Only speed depends on it.
constexpr size_t kPieceBytes = 32 * 1024;

char low_byte(int value) { return static_cast<char>(value & 0xff); }

// The low byte goes first, so 521 (0x0209) is written as the bytes 09 02.
void put_word(std::string& bytes, int value) {
  bytes += low_byte(value);
  bytes += low_byte(value >> 8);
}

void put_descriptor(std::string& bytes, const Dbase2Field& f) {
  std::string name = f.name.substr(0, kDbase2MaxNameLength);
  // The name is cut first and then filled with zero bytes to a fixed length, so the type, width
  // and decimals behind it keep their offsets whatever the name's length.
  name.resize(kDbase2NameBytes, '\0');
  bytes += name;
  bytes += f.type;
  bytes += low_byte(f.width);
  put_word(bytes, 0);  // data address
  bytes += low_byte(f.decimals);
}

}  // namespace

Dbase2Field dbase2_field_for(std::string_view name, char type, int width, int decimals) {
  Dbase2Field f;
  f.name = common::upper_cased(common::trim_right(name)).substr(0, kDbase2MaxNameLength);
  f.type = type == 'N' ? 'N' : 'C';
  // Dates and memos ignore the width passed in; other types are held to 1..kDbase2MaxWidth, so a
  // width of 0 becomes 1.
  f.width = type == 'D' ? kDbase2DateWidth : type == 'M' ? kDbase2MaxWidth : std::clamp(width, 1, kDbase2MaxWidth);
  f.decimals = decimals;
  return f;
}

Dbase2Writer::Dbase2Writer(std::vector<Dbase2Field> fields, ByteSink sink) : sink_(std::move(sink)) {
  // These names must be copied before the resize below drops their fields.
  for (size_t i = kDbase2MaxFields; i < fields.size(); ++i) left_out_.push_back(fields[i].name);
  if (fields.size() > kDbase2MaxFields) fields.resize(kDbase2MaxFields);
  fields_ = std::move(fields);
  // Starts at 1 for the deleted mark; fields of width 8 and 10 give 19.
  int length = 1;
  for (const Dbase2Field& f : fields_) length += f.width;
  record_length_ = static_cast<uint16_t>(length);
}

void Dbase2Writer::WriteHeader(uint16_t record_count, Dbase2Date updated) {
  const size_t first = bytes_.size();
  bytes_ += static_cast<char>(kDbase2Version);
  put_word(bytes_, record_count);
  bytes_ += low_byte(updated.month);
  bytes_ += low_byte(updated.day);
  bytes_ += low_byte(updated.year % 100);
  put_word(bytes_, record_length_);
  for (const Dbase2Field& f : fields_) put_descriptor(bytes_, f);
  bytes_ += kDbase2DescriptorEnd;
  // Measured from where this header began, so the records start at the same offset however many
  // descriptors were written.
  bytes_.resize(first + kDbase2HeaderBytes, '\0');
  flush_if_full();
}

void Dbase2Writer::WriteRecord(bool deleted, std::span<const std::string_view> texts) {
  bytes_ += deleted ? kDbase2DeletedMark : kDbase2LiveMark;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const auto width = static_cast<size_t>(fields_[i].width);
    // Cutting first keeps `width - text.size()` from wrapping below zero: at width 5, "AB" gets
    // three blanks and "ABCDEFG" becomes "ABCDE".
    const std::string_view text = i < texts.size() ? texts[i].substr(0, width) : std::string_view();
    bytes_ += text;
    bytes_.append(width - text.size(), ' ');
  }
  flush_if_full();
}

void Dbase2Writer::flush_if_full() {
  // The buffer is handed on whole, so a piece can be longer than kPieceBytes.
  if (bytes_.size() < kPieceBytes) return;
  sink_(bytes_);
  bytes_.clear();
}

void Dbase2Writer::Finish() {
  if (!bytes_.empty()) sink_(bytes_);
  bytes_.clear();
}

}  // namespace kv::formats
