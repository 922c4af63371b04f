// Writing worksheet files; see lotus_writer.h.
#include "formats/lotus_writer.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/date_number.h"
#include "common/number_format.h"
#include "common/text_utils.h"
#include "formats/lotus_layout.h"

namespace kv::formats {
namespace {

// Streams a worksheet as records that each start with a type and a length, so the length of a
// record has to be known before its first data byte goes out. `WriteHeader` comes first because it
// stores the fields that `WriteRecord` uses to choose a cell type for each value, and
// `WriteTrailer` comes last because it closes the final block. The count of rows written supplies
// the row numbers and stops the output when the sheet is full.
constexpr uint8_t kDateColumnWidth = 12;
constexpr size_t kMaxWidthByte = 255;

uint16_t Word(size_t value) { return static_cast<uint16_t>(value); }

}  // namespace

uint8_t LotusColumnWidth(const LotusField& field) {
  if (field.type == 'D') return kDateColumnWidth;
  // A negative width is raised to 0 before the cast, which would otherwise make it huge. Width 5
  // with a name of 9 characters gives 10.
  const size_t width = std::max(static_cast<size_t>(std::max(field.width, 0)), field.name.size()) + 1;
  return static_cast<uint8_t>(std::min(width, kMaxWidthByte));
}

void LotusWriter::PutRecordHeader(uint16_t type, size_t length) {
  blocks_.PutWord(type);
  blocks_.PutWord(Word(length));
}

void LotusWriter::PutLabel(uint16_t column, uint16_t row, std::string_view text) {
  // The 7 extra bytes are format 1, column 2, row 2, prefix 1 and final zero 1, so "ABC" has
  // length 10.
  PutRecordHeader(kLotusLabel, text.size() + kLotusLabelOverheadBytes);
  blocks_.PutByte(kLotusLabelFormat);
  blocks_.PutWord(column);
  blocks_.PutWord(row);
  blocks_.PutByte(static_cast<uint8_t>(kLotusLabelPrefix));
  blocks_.PutBytes(text);
  blocks_.PutByte(0);
}

void LotusWriter::PutNumber(uint16_t column, uint16_t row, uint8_t format, double value) {
  PutRecordHeader(kLotusNumber, kLotusNumberBytes);
  blocks_.PutByte(format);
  blocks_.PutWord(column);
  blocks_.PutWord(row);
  for (uint8_t byte : common::ieee_bytes(value)) blocks_.PutByte(byte);
}

void LotusWriter::WriteHeader(std::span<const LotusField> fields, uint32_t record_count) {
  fields_ = fields;
  PutRecordHeader(kLotusBof, 2);
  blocks_.PutWord(version_word_);
  PutRecordHeader(kLotusDimensions, kLotusDimensionsBytes);
  blocks_.PutWord(0);
  blocks_.PutWord(0);
  // Without the test, no fields would wrap 0 - 1 round to FFFFh.
  blocks_.PutWord(Word(fields.empty() ? 0 : fields.size() - 1));
  // The count is itself the last row, since row 0 holds the names: 10 records end at row 10.
  blocks_.PutWord(Word(std::min(record_count, kLotusMaxDataRows)));
  for (size_t i = 0; i < fields.size(); ++i) {
    PutRecordHeader(kLotusColumnWidth, 3);
    blocks_.PutWord(Word(i));
    blocks_.PutByte(LotusColumnWidth(fields[i]));
  }
  for (size_t i = 0; i < fields.size(); ++i) PutLabel(Word(i), 0, fields[i].name);
}

bool LotusWriter::WriteRecord(std::span<const std::string_view> values) {
  if (rows_written_ >= kLotusMaxDataRows) {
    ++rows_left_out_;
    return false;
  }
  // Raising the count first puts record 1 in row 1, and the row is used up even if no cell is
  // written in it.
  const uint16_t row = Word(++rows_written_);
  const size_t count = std::min(values.size(), fields_.size());
  for (size_t i = 0; i < count; ++i) {
    const LotusField& field = fields_[i];
    const std::string text = common::trim_right(values[i]);
    if (field.type == 'N') {
      // The clamp keeps the decimals within the low four bits of the format byte: 2 decimals give
      // 82h.
      const int decimals = std::clamp(field.decimals, 0, kLotusMaxDecimals);
      PutNumber(Word(i), row, static_cast<uint8_t>(kLotusFixedFormat + decimals), common::val(text));
    } else if (field.type == 'D') {
      // 0 stands for no date here; day number 2415020 would be stored as 1.
      const double day = text.empty() ? 0 : common::date_to_day_number(text);
      if (day != 0) PutNumber(Word(i), row, kLotusDateFormat, day - kLotusDayOffset);
    } else if (field.type == 'M' && text.size() > kLotusMaxMemoText) {
      // The length was taken after trimming, so trailing blanks alone never count as a cut.
      ++memo_texts_cut_;
      PutLabel(Word(i), row, std::string_view(text).substr(0, kLotusMaxMemoText));
    } else {
      PutLabel(Word(i), row, text);
    }
  }
  return true;
}

void LotusWriter::WriteTrailer() {
  PutRecordHeader(kLotusEof, 0);
  // This byte follows the EOF record and is not part of its length, which is 0.
  blocks_.PutByte(kLotusEndMark);
  blocks_.Finish();
}

}  // namespace kv::formats
