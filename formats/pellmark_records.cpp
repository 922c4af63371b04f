// Pellmark II records; see pellmark_records.h.
#include "formats/pellmark_records.h"

#include <algorithm>
#include <cstring>

#include "common/text_utils.h"

namespace kv::formats {
namespace {

// Bytes asked of the source at a time: well below the 64 KB that one DOS read can report.
constexpr size_t kPieceBytes = 32768;

}  // namespace

// Turns the field widths into offsets by adding them up: widths 10, 4 and 6 give starts 0, 10 and
// 14. The bytes after the last field get no start, so value() cannot reach them.
PellmarkRecordReader::PellmarkRecordReader(ByteSource& source, const PellmarkHeader& header)
    : source_(source), length_(header.record_length) {
  size_t start = 0;
  for (const PellmarkField& f : header.fields) {
    starts_.push_back(start);
    widths_.push_back(f.width);
    start += static_cast<size_t>(f.width);
  }
  // Twice the larger of piece and record: fill() reads only with less than one record left at the
  // front, so a full piece always fits behind it. The room is therefore never 0, and a read of 0
  // bytes can only come from the source.
  buffer_.resize(2 * std::max(kPieceBytes, length_));
}

// Makes at least one record's bytes available from pos_; false at the end of the source.
bool PellmarkRecordReader::fill() {
  // Loops because one read may bring less than a record. The unread rest moves to the front first,
  // which overwrites the record read last, so a view from value() holds only until the next call
  // of next().
  while (end_ - pos_ < length_ && !done_) {
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    const size_t room = std::min(buffer_.size() - end_, kPieceBytes);
    const size_t n = source_.read(std::span<char>(buffer_.data() + end_, room));
    if (n == 0) done_ = true;
    end_ += n;
  }
  return end_ - pos_ >= length_;
}

bool PellmarkRecordReader::next() {
  // A length of 0 must stop here: fill() would succeed without any bytes and next() would give
  // empty records forever.
  if (length_ == 0 || !fill()) {
    partial_ = end_ > pos_;
    return false;
  }
  record_ = pos_;
  pos_ += length_;
  return true;
}

std::string_view PellmarkRecordReader::value(size_t i) const {
  return std::string_view(buffer_).substr(record_ + starts_[i], static_cast<size_t>(widths_[i]));
}

uint32_t pellmark_whole_records(uint64_t bytes, size_t record_length) {
  if (record_length == 0) return 0;
  // 1000 bytes with records of 300 give 3. The clamp keeps a huge file with short records from
  // wrapping to a small count.
  return static_cast<uint32_t>(std::min<uint64_t>(bytes / record_length, UINT32_MAX));
}

PellmarkLayout plan_pellmark_export(std::span<const PellmarkExportField> selected) {
  PellmarkLayout layout;
  for (const PellmarkExportField& f : selected) {
    if (layout.fields.size() == kPellmarkMaxFields) {
      ++layout.fields_left_out;
      continue;
    }
    // A date takes its fixed width whatever length was given, so it can never count as narrowed.
    const int length = f.type == 'D' ? kPellmarkDateWidth : f.length;
    if (length > kPellmarkMaxWidth) ++layout.fields_narrowed;
    layout.fields.push_back({common::trim_right(f.name), std::min(length, kPellmarkMaxWidth)});
  }
  return layout;
}

PellmarkRecordWriter::PellmarkRecordWriter(const PellmarkLayout& layout, ByteSink sink) : sink_(std::move(sink)) {
  for (const PellmarkField& f : layout.fields) widths_.push_back(f.width);
}

void PellmarkRecordWriter::write(std::span<const std::string_view> values) {
  record_.clear();
  for (size_t i = 0; i < widths_.size(); ++i) {
    // A missing value is written as blanks, so that the records keep one length and later fields
    // stay at their offsets.
    const std::string_view v = i < values.size() ? values[i] : std::string_view();
    const auto width = static_cast<size_t>(widths_[i]);
    // Only lost text counts: at width 5, "ABCDE" with two blanks after it is cut without being
    // counted, while "ABCDEFG" counts once.
    if (v.size() > width && common::trim_right_length(v.substr(width)) > 0) ++values_cut_;
    const std::string_view kept = v.substr(0, std::min(v.size(), width));
    record_ += kept;
    record_.append(width - kept.size(), ' ');
  }
  record_.append(widths_.size(), ' ');
  sink_(record_);
}

}  // namespace kv::formats
