// PRINT # and WRITE # on sequential output files; GET, PUT and the record buffer of random files.
#include <string>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/basic_files.h"
#include "common/basic_numbers.h"
#include "platform/dos_calls.h"

namespace kv::common {

namespace {

// Reaching this many waiting bytes triggers a flush of the whole buffer, not just of 512 bytes.
constexpr size_t kOutputPiece = 512;

// Number texts start with a blank or a minus sign. Only the blank goes: " 12.5" becomes "12.5",
// while "-3" stays as it is.
std::string without_leading_blank(std::string text) {
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// The text is added before the size is tested, so with 500 bytes waiting, 20 more send all 520 to
// DOS and leave the buffer empty.
void append(BasicFiles::OpenFile& f, std::string_view text, const std::string& location) {
  f.out += text;
  if (f.out.size() >= kOutputPiece) f.flush(location);
}

// Seeks to the start of record `record`; error 63 for record numbers below 1.
void seek_record(BasicFiles::OpenFile& f, uint32_t record, const std::string& location) {
  if (record < 1) raise_error(basic_error::kBadRecordNumber, location);
  // Widening to 64 bits first keeps the product from overflowing. Record 3 of length 128 starts at
  // 256; record 16777217 would start at 2147483648, which `file_io::seek` refuses with error 63.
  const int64_t offset = (int64_t{record} - 1) * f.record_length;
  file_io::seek(f.pc, f.handle, offset, pc::dos::kFromStart, location);
}

void check_field(const BasicFiles::OpenFile& f, size_t offset, size_t width, const std::string& location) {
  // The subtraction comes after the test of `offset`, so it cannot go below zero, and no sum is
  // formed that could wrap. In a 128-byte record, offset 120 allows width 8 but not 9.
  if (offset > f.record.size() || width > f.record.size() - offset) {
    raise_error(basic_error::kFieldOverflow, location);
  }
}

}  // namespace

WriteItem WriteItem::number(double value) { return {without_leading_blank(number_text(value)), false}; }

WriteItem WriteItem::number_single(float value) { return {without_leading_blank(number_text_single(value)), false}; }

void BasicFiles::print(int number, std::string_view text) {
  OpenFile& f = file_in_mode(number, "PRINT", FileMode::output, FileMode::append);
  append(f, text, file_io::location("PRINT", number));
}

void BasicFiles::print_line(int number, std::string_view text) {
  OpenFile& f = file_in_mode(number, "PRINT", FileMode::output, FileMode::append);
  const std::string location = file_io::location("PRINT", number);
  append(f, text, location);
  append(f, "\r\n", location);
}

// The line is built whole and handed over in one `append`. An empty list still writes CR LF.
void BasicFiles::write_items(int number, const std::vector<WriteItem>& items) {
  OpenFile& f = file_in_mode(number, "WRITE", FileMode::output, FileMode::append);
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ',';
    line += items[i].quoted ? "\"" + items[i].text + "\"" : items[i].text;
  }
  append(f, line + "\r\n", file_io::location("WRITE", number));
}

void BasicFiles::get(int number, uint32_t record) {
  OpenFile& f = file_in_mode(number, "GET", FileMode::random, FileMode::random);
  const std::string location = file_io::location("GET", number);
  seek_record(f, record, location);
  // Starting from zero bytes gives the padding of a short read. With 128-byte records in a
  // 200-byte file, record 2 gets 72 bytes and 56 zeros, and `past_end` turns true.
  std::string bytes(f.record.size(), '\0');
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const size_t got = file_io::read(f.pc, f.handle, std::span<uint8_t>(data, bytes.size()), location);
  f.past_end = got < bytes.size();
  // Replaced only after the read succeeded, so a failed GET leaves the old record in place. The
  // size stays `record_length`.
  f.record = std::move(bytes);
}

void BasicFiles::put(int number, uint32_t record) {
  OpenFile& f = file_in_mode(number, "PUT", FileMode::random, FileMode::random);
  const std::string location = file_io::location("PUT", number);
  // Each GET and PUT seeks first, so neither depends on where the previous one left the DOS
  // position.
  seek_record(f, record, location);
  file_io::write(f.pc, f.handle, f.record, location);
  f.past_end = false;
}

std::string BasicFiles::field(int number, size_t offset, size_t width) const {
  const OpenFile& f = file(number, "FIELD");
  const std::string location = file_io::location("FIELD", number);
  // `file_in_mode` is not const, so this const method looks the file up and tests the mode itself.
  if (f.mode != FileMode::random) raise_error(basic_error::kBadFileMode, location);
  check_field(f, offset, width, location);
  return f.record.substr(offset, width);
}

void BasicFiles::lset(int number, size_t offset, size_t width, std::string_view text) {
  OpenFile& f = file_in_mode(number, "LSET", FileMode::random, FileMode::random);
  check_field(f, offset, width, file_io::location("LSET", number));
  // Text longer than the field loses its end. With width 5, "AB" is stored as "AB" and three
  // blanks, "ABCDEFG" as "ABCDE".
  std::string value(text.substr(0, width));
  value.resize(width, ' ');
  f.record.replace(offset, width, value);
}

void BasicFiles::rset(int number, size_t offset, size_t width, std::string_view text) {
  OpenFile& f = file_in_mode(number, "RSET", FileMode::random, FileMode::random);
  check_field(f, offset, width, file_io::location("RSET", number));
  // Too long a text loses its end here too, not its beginning: with width 5, "ABCDEFG" gives
  // "ABCDE", while "AB" gets three blanks in front. The value is exactly `width` long, so the
  // replacement keeps the record's size.
  std::string value(text.substr(0, width));
  value.insert(0, width - value.size(), ' ');
  f.record.replace(offset, width, value);
}

}  // namespace kv::common
