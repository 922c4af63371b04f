// The header check, the descriptors and the record walk of dBase II files; see dbase2_reader.h.
#include "formats/dbase2_reader.h"

#include <algorithm>

namespace kv::formats {
namespace {

// Bytes asked of the source at a time: well below 64 KiB, the most one DOS read can report.
constexpr size_t kPieceBytes = 32 * 1024;
constexpr uint8_t kLowerCaseBit = 0x20;

// char may be signed; without the cast a width of 200 could come out as -56.
uint8_t byte_at(std::string_view bytes, size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

// Low byte first: 0x2C 0x01 gives 300.
uint16_t word_at(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8);
}

// d must hold a whole descriptor of 16 bytes, as the indexing is unchecked. Zero bytes in the name
// are skipped and do not end it.
Dbase2Field read_descriptor(std::string_view d) {
  Dbase2Field f;
  for (size_t i = 0; i < kDbase2MaxNameLength; ++i) {
    if (d[i] != '\0') f.name += d[i];
  }
  f.type = static_cast<char>(byte_at(d, kDbase2TypeOffset) & ~kLowerCaseBit);
  f.width = byte_at(d, kDbase2WidthOffset);
  f.decimals = byte_at(d, kDbase2DecimalsOffset);
  return f;
}

// Zero bytes dropped, then leading blanks removed.
void field_text(std::string_view bytes, std::string& text) {
  text.clear();
  for (char c : bytes) {
    if (c == '\0' || (c == ' ' && text.empty())) continue;
    text += c;
  }
}

}  // namespace

Dbase2Fault check_header(const Dbase2Header& header) {
  if (header.fields.empty()) return Dbase2Fault::kNoFields;
  uint32_t widths = 0;
  for (const Dbase2Field& f : header.fields) {
    if (f.width == 0) return Dbase2Fault::kZeroWidth;
    widths += static_cast<uint32_t>(f.width);
  }
  // Widths 10 and 5 need a record length of at least 16, the extra byte being the deleted mark. A
  // longer one is accepted, and next_record passes over the surplus bytes.
  if (header.record_length < 1 + widths) return Dbase2Fault::kShortRecordLength;
  return Dbase2Fault::kNone;
}

// Makes up to wanted bytes available from start_ without consuming them; a smaller result means
// that the source has ended. Views into pending_ from before the call may no longer be valid.
size_t Dbase2Reader::fill(size_t wanted) {
  if (start_ > 0 && pending_.size() - start_ < wanted) {
    pending_.erase(0, start_);
    start_ = 0;
  }
  while (pending_.size() - start_ < wanted && !source_done_) {
    const size_t old = pending_.size();
    pending_.resize(old + kPieceBytes);
    const size_t n = source_.read(std::span<char>(pending_.data() + old, pending_.size() - old));
    pending_.resize(old + n);
    // Only a read of zero bytes counts as the end; a short read just leads to another.
    source_done_ = n == 0;
  }
  return std::min(wanted, pending_.size() - start_);
}

void Dbase2Reader::skip(size_t count) {
  while (count > 0) {
    const size_t n = fill(std::min(count, kPieceBytes));
    if (n == 0) return;
    start_ += n;
    count -= n;
  }
}

Dbase2Fault Dbase2Reader::read_header(const std::function<void(int)>& progress) {
  source_.rewind();
  pending_.clear();
  start_ = 0;
  source_done_ = false;
  header_ = Dbase2Header{};
  records_read_ = records_missing_ = 0;
  header_read_ = false;
  const size_t got = fill(kDbase2HeaderBytes);
  const std::string_view h(pending_.data() + start_, got);
  if (got == 0 || byte_at(h, 0) != kDbase2Version) return Dbase2Fault::kNotDbase2;
  if (got < kDbase2FirstDescriptor) return Dbase2Fault::kHeaderCut;
  header_.record_count = word_at(h, 1);
  header_.update_month = byte_at(h, 3);
  header_.update_day = byte_at(h, 4);
  header_.update_year = byte_at(h, 5);
  header_.record_length = word_at(h, 6);
  size_t offset = kDbase2FirstDescriptor;
  while (header_.fields.size() < kDbase2MaxFields) {
    if (offset >= got) return Dbase2Fault::kHeaderCut;
    // The mark is tested before the descriptor's length because it may be the last byte of a short
    // file. A full table of 32 ends the loop without one.
    if (h[offset] == kDbase2DescriptorEnd) break;
    if (offset + kDbase2DescriptorBytes > got) return Dbase2Fault::kHeaderCut;
    header_.fields.push_back(read_descriptor(h.substr(offset, kDbase2DescriptorBytes)));
    if (progress) progress(static_cast<int>(header_.fields.size()));
    offset += kDbase2DescriptorBytes;
  }
  const Dbase2Fault fault = check_header(header_);
  if (fault != Dbase2Fault::kNone) return fault;
  // fill left the header in place, so it is consumed only here; h must not be used afterwards.
  skip(kDbase2HeaderBytes);
  texts_.assign(header_.fields.size(), std::string());
  header_read_ = true;
  return Dbase2Fault::kNone;
}

bool Dbase2Reader::next_record() {
  if (!header_read_ || records_read_ >= header_.record_count || records_missing_ > 0) return false;
  const size_t length = header_.record_length;
  const size_t got = fill(length);
  if (got <= 1) {
    // With 10 records announced and 7 read this becomes 3, which also makes later calls return
    // false at once.
    records_missing_ = header_.record_count - records_read_;
    return false;
  }
  const std::string_view record(pending_.data() + start_, got);
  deleted_ = record[0] == kDbase2DeletedMark;
  size_t offset = 1;
  for (size_t i = 0; i < header_.fields.size(); ++i) {
    const auto width = static_cast<size_t>(header_.fields[i].width);
    // A cut last record is still delivered. With widths 10 and 5 and 8 bytes left, the first field
    // gets 7 bytes and the second is empty; the offset test keeps substr from throwing.
    field_text(offset < got ? record.substr(offset, width) : std::string_view(), texts_[i]);
    offset += width;
  }
  start_ += got;
  ++records_read_;
  return true;
}

}  // namespace kv::formats
