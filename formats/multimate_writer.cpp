// Multimate secondary documents; see multimate_writer.h.
#include "formats/multimate_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/basic_numbers.h"
#include "common/text_utils.h"
#include "formats/table_writer.h"

namespace kv::formats {
namespace {

// Builds the document front to back in one reusable buffer and hands it to the sink in whole
// blocks: header, tables, then one run of blocks per record. The tables go out before any record
// exists, so they rest on the promised record count and on one block count fixed in the
// constructor. `WriteHeader` must therefore run first, and every record must fill exactly that
// many blocks, or the first-block numbers in the table would point to the wrong place.
constexpr size_t kNameBytes = 20;
constexpr std::string_view kSignature = "KVX";
constexpr size_t kSignatureOffset = 20;
constexpr size_t kDateOffset = 404;
constexpr size_t kDateBytes = 8;
constexpr size_t kLayoutOffset = 480;  // 2Eh 04h 00h and the field-count byte
constexpr size_t kMarkOffset = 507;
constexpr size_t kCountOffset = 508;
constexpr size_t kPagesOffset = 510;

constexpr size_t kSizeTableOffset = 256;  // 0, N + 1, then B per record
constexpr int kFirstRecordBlock = 2;
constexpr int kLargestByte = 255;

// Every record begins with these bytes (the words 1, 03FFh, 31B3h), 72 dots and AEh.
constexpr std::string_view kRecordStart("\x01\x00\xFF\x03\xB3\x31", 6);
constexpr size_t kDotCount = 72;
constexpr char kDot = '\x2E';
constexpr char kPairMark = '\xC3';
constexpr char kValueMark = '\xAE';
// 6 start bytes, 72 dots and AEh make 79; the end byte 00h is the 80th.
constexpr size_t kRecordFrameBytes = 80;  // prefix and end byte
// C3h on both sides of the name, AEh before the value, and C3h AEh after it.
constexpr size_t kPairFrameBytes = 5;

char low_byte(int value) { return static_cast<char>(static_cast<unsigned>(value) & 0xFFu); }

void put_word(std::string& block, size_t offset, int value) {
  block[offset] = low_byte(value);
  block[offset + 1] = low_byte(value >> 8);
}

std::string two_digits(int value) {
  // The second remainder brings negative values into range: 1980 gives 80 and -5 gives 95.
  const int v = ((value % 100) + 100) % 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

std::string short_date(const MultimateDate& d, std::string_view separator) {
  std::string text = two_digits(d.month);
  text.append(separator).append(two_digits(d.day)).append(separator).append(two_digits(d.year));
  // The fixed length matters because the date overwrites 8 bytes of the header; an empty separator
  // leaves two blanks at the end, a long one is cut.
  text.resize(kDateBytes, ' ');
  return text;
}

// Used both to size a record and to cut its values; if the two differed, a record could outgrow
// its blocks.
size_t value_width(const MultimateField& f) { return static_cast<size_t>(TableColumnWidth(f.type, f.width)); }

}  // namespace

int MultimateBlocksPerRecord(std::span<const MultimateField> fields) {
  size_t bytes = kRecordFrameBytes;
  for (const MultimateField& f : fields) bytes += f.name.size() + value_width(f) + kPairFrameBytes;
  // Rounds up: 512 bytes take 1 block, 513 take 2.
  return static_cast<int>((bytes + kMultimateBlockBytes - 1) / kMultimateBlockBytes);
}

int MultimateRecordLimit(int blocks) {
  if (blocks < 1 || blocks > kLargestByte) return 0;
  const int by_size_table = static_cast<int>(kMultimateBlockBytes - kSizeTableOffset) - 2;  // 258 + N <= 512
  const int by_count_byte = kLargestByte - 1;                                               // N + 1 <= 255
  const int by_first_blocks = 1 + (kLargestByte - kFirstRecordBlock) / blocks;              // 2 + (N - 1) B <= 255
  // With 2 blocks per record the last limit decides: 1 + 253 / 2 = 127. Record 127 starts at block
  // 254, and record 128 would need 256, which does not fit in a byte.
  return std::min({by_size_table, by_count_byte, by_first_blocks});
}

// The block count is computed from the member, as the parameter has been moved from by then; this
// relies on `document_` being declared before `blocks_`.
MultimateWriter::MultimateWriter(MultimateDocument document, ByteSink sink)
    : document_(std::move(document)), sink_(std::move(sink)), blocks_(MultimateBlocksPerRecord(document_.fields)) {}

void MultimateWriter::WriteHeader() {
  const int16_t count = common::cint(document_.record_count);
  // Checked before the first block is sent, so a refused document leaves the sink untouched.
  if (count < 0 || count > MultimateRecordLimit(blocks_)) {
    throw std::length_error("more records than a Multimate document can describe");
  }
  WriteHeaderBlock(count);
  WriteTableBlock();
}

void MultimateWriter::WriteHeaderBlock(int16_t count) {
  // Starting from zeros supplies all the gaps; the replacements below must keep their lengths, or
  // everything after them would shift.
  block_.assign(kMultimateBlockBytes, '\0');
  std::string name = document_.database_name.substr(0, kNameBytes);
  name.resize(kNameBytes, ' ');
  block_.replace(0, kNameBytes, name);
  block_.replace(kSignatureOffset, kSignature.size(), kSignature);
  const std::string date = short_date(document_.today, document_.date_separator);
  block_.replace(kDateOffset, kDateBytes, date);
  block_.replace(kDateOffset + kDateBytes, kDateBytes, date);
  block_[kLayoutOffset] = '\x2E';
  block_[kLayoutOffset + 1] = '\x04';
  block_[kLayoutOffset + 3] = low_byte(document_.database_field_count * 2 + 2);
  block_[kMarkOffset] = '\x01';
  put_word(block_, kCountOffset, count);
  put_word(block_, kPagesOffset, 1);
  sink_(block_);
}

void MultimateWriter::WriteTableBlock() {
  block_.assign(kMultimateBlockBytes, '\0');
  const int n = document_.record_count;
  for (int t = 1; t <= n; ++t) {
    // With 2 blocks per record, records 1, 2 and 3 start at blocks 2, 4 and 6.
    block_[static_cast<size_t>(t - 1)] = low_byte(kFirstRecordBlock + (t - 1) * blocks_);
    block_[kSizeTableOffset + 2 + static_cast<size_t>(t - 1)] = low_byte(blocks_);
  }
  block_[kSizeTableOffset + 1] = low_byte(n + 1);
  sink_(block_);
}

void MultimateWriter::WriteRecord(std::span<const std::string_view> values) {
  // A negative count is taken as 0; cast directly it would become a huge limit.
  if (written_ >= static_cast<size_t>(std::max(document_.record_count, 0))) {
    ++left_out_;
    return;
  }
  // The view carries its length, so the zero byte inside the start bytes is copied too.
  block_.assign(kRecordStart);
  block_.append(kDotCount, kDot);
  block_ += kValueMark;
  for (size_t i = 0; i < document_.fields.size(); ++i) {
    const MultimateField& f = document_.fields[i];
    std::string_view value = i < values.size() ? values[i] : std::string_view();
    // Trimming comes before the cut, so blanks that become last only through the cut stay in the
    // value.
    if (f.type != 'D') value = value.substr(0, static_cast<size_t>(common::trim_right_length(value)));
    value = value.substr(0, value_width(f));
    block_.append(1, kPairMark).append(f.name).append(1, kPairMark).append(1, kValueMark);
    block_.append(value).append(1, kPairMark).append(1, kValueMark);
  }
  // Only ever lengthens the buffer: the size allowed one more byte than was appended, so at least
  // one zero follows as the end byte.
  block_.resize(static_cast<size_t>(blocks_) * kMultimateBlockBytes, '\0');
  sink_(block_);
  ++written_;
}

}  // namespace kv::formats
