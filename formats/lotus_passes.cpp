// The passes of a worksheet import; see lotus_passes.h.
#include "formats/lotus_passes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/basic_errors.h"
#include "common/basic_numbers.h"
#include "common/date_number.h"
#include "common/text_utils.h"
#include "formats/lotus_layout.h"

namespace kv::formats {
namespace {

// Runs the import passes over a worksheet's records, each rewinding the source first so that it
// doesn't depend on where another stopped. One pass takes the dimensions; the other two share a
// loop that decodes cells and lets a callback stop it with a fault. Both turn cells into text
// through the same conversion, whose examining flag chooses between a trimmed preview and the
// value to store.
constexpr int kLowestExponent = 894;    // the programs' smallest exponent, rebased to IEEE
constexpr int kHighestExponent = 1149;  // and their largest
constexpr int kMaxRowNumber = 65535;    // rows are record numbers

// Tests the biased exponent alone, ignoring sign and fraction. 1.0 has 1023 and passes; the limits
// admit magnitudes from 2^-129 up to just below 2^127. Zero has exponent 0 and fails, as do
// infinities and NaNs with 2047.
bool HoldsNumber(double value) {
  const int exponent = static_cast<int>((std::bit_cast<uint64_t>(value) >> 52) & 0x7FF);
  return exponent >= kLowestExponent && exponent <= kHighestExponent;
}

std::string NumberValue(double value, const LotusColumn* column, bool examining) {
  if (column == nullptr) return {};
  // A count of 61 becomes day 2415080, 1 March 1900. Width and decimals play no part in a date
  // column.
  if (column->type == 'D') return common::day_number_to_date(value + kLotusDayOffset);
  const int width = examining ? kLotusExaminedWidth : column->width;
  return common::format_number(value, width, column->decimals);
}

std::string TextValue(const std::string& text, const LotusColumn* column, bool examining, int current_year) {
  if (column == nullptr) return text;
  // While examining, the text of an "N" column stays as it is, so the caller's note sees what the
  // cell really holds.
  if (column->type == 'N' && !examining) {
    try {
      return common::format_number(common::val(text), column->width, column->decimals);
    } catch (const common::RuntimeError& e) {
      // Only overflow is turned into asterisks; any other run-time error goes on to the caller.
      if (e.number() != common::basic_error::kOverflow) throw;
      return std::string(static_cast<size_t>(std::max(column->width, 0)), '*');  // beyond any number
    }
  }
  if (column->type != 'D') return text;
  if (common::trim(text).empty()) return {};
  const common::ParsedDate date = common::parse_date(text, current_year);
  return date.error == 0 ? date.stored : std::string();
}

// Reads records up to the end and hands every cell to `visit`, which returns false to stop.
template <typename Visit>
LotusPassEnd ForEachCell(ByteSource& source, Visit visit) {
  // The reader is created after the rewind, so its block position counts from the first byte.
  source.rewind();
  LotusRecordReader reader(source);
  LotusRecord record;
  LotusCell cell;
  while (reader.Next(record)) {
    if (!IsLotusCell(record.type)) continue;
    if (!DecodeCell(record, cell)) return {LotusFault::kRecordTooShort, reader.BlockPosition()};
    const LotusFault fault = visit(cell);
    if (fault != LotusFault::kNone) return {fault, reader.BlockPosition()};
  }
  // The loop also ends when the reader meets a fault, so the reader's own state decides whether
  // the pass ended well.
  return {reader.Fault(), reader.BlockPosition()};
}

// The row counter, told a row only when it differs from the one told before (the cells of a row
// come one after the other, and the counter would show the same number again).
struct Progress {
  const std::function<void(uint32_t)>& tell;
  // Rows are told 1-based, so 0 matches none and the first row is always shown.
  uint32_t shown = 0;
  void Show(uint32_t row) {
    if (row == shown || !tell) return;
    shown = row;
    tell(row);
  }
};

const LotusColumn* ColumnOf(std::span<const LotusColumn> columns, uint32_t column) {
  return column < columns.size() ? &columns[column] : nullptr;
}

}  // namespace

std::string LotusValueText(const LotusCell& cell, const LotusColumn* column, bool examining, int current_year) {
  std::string value;
  switch (cell.kind) {
    case LotusCellKind::kInteger:
      // Integers skip the exponent test: an INTEGER 0 gives the text of 0, whereas a NUMBER 0
      // gives an empty value.
      value = NumberValue(cell.integer, column, examining);
      break;
    case LotusCellKind::kNumber:
    case LotusCellKind::kFormula:
      if (HoldsNumber(cell.number)) value = NumberValue(cell.number, column, examining);
      break;
    case LotusCellKind::kLabel:
    case LotusCellKind::kString:
      value = TextValue(cell.text, column, examining, current_year);
      break;
  }
  return examining ? common::trim(value) : value;
}

LotusScan ScanDimensions(ByteSource& source) {
  source.rewind();
  LotusScan scan;
  LotusRecordReader reader(source);
  LotusRecord record;
  bool found = false;
  while (reader.Next(record)) {
    // The scan goes on after the first DIMENSIONS record so that a fault further on is still
    // found; later ones are ignored.
    if (record.type != kLotusDimensions || found) continue;
    if (!DecodeDimensions(record, scan.dimensions)) {
      scan.end = {LotusFault::kRecordTooShort, reader.BlockPosition()};
      return scan;
    }
    found = true;
  }
  scan.end = {reader.Fault(), reader.BlockPosition()};
  // A file without dimensions is no worksheet, whatever else is wrong with it.
  if (!found || (scan.end.ok() && (scan.dimensions.columns < 1 || scan.dimensions.rows < 1))) {
    scan.end.fault = LotusFault::kNoDimensions;
  }
  return scan;
}

LotusPassEnd ExamineLotus(ByteSource& source, const LotusExamination& pass) {
  Progress progress{pass.progress};
  return ForEachCell(source, [&pass, &progress](const LotusCell& cell) {
    const LotusColumn* column = ColumnOf(pass.columns, cell.column);
    // Cells right of the field table are dropped before the progress call, so they never move the
    // counter.
    if (column == nullptr) return LotusFault::kNone;
    const int c = static_cast<int>(cell.column) + 1;
    progress.Show(cell.row + 1);
    if (cell.row == 0 && pass.has_field_names) {
      const std::string value = LotusValueText(cell, column, true, pass.current_year);
      // The view points into a local string, so the callback must copy the name if it keeps it.
      if (pass.name) pass.name(c, std::string_view(value).substr(0, kLotusNameLength));
    } else if (pass.examine && pass.note) {
      pass.note(c, LotusValueText(cell, column, true, pass.current_year), cell.is_text());
    }
    return LotusFault::kNone;
  });
}

LotusPassEnd TransferLotus(ByteSource& source, const LotusTransfer& pass) {
  Progress progress{pass.progress};
  return ForEachCell(source, [&pass, &progress](const LotusCell& cell) {
    const int64_t r = int64_t{cell.row} + 1;
    const int64_t c = int64_t{cell.column} + 1;
    // Bounds are tested before the field table, so a cell outside them ends the pass even in a
    // column that would be passed over. With names and 3 data rows, r may reach 4, which is stored
    // as row 3. The row limit also keeps the cast to 16 bits below from losing anything.
    if (r > int64_t{pass.bounds.rows} + 1 || c > pass.bounds.columns || r > kMaxRowNumber) {
      return LotusFault::kOutOfBounds;
    }
    const LotusColumn* column = ColumnOf(pass.columns, cell.column);
    if (column == nullptr) return LotusFault::kNone;
    progress.Show(static_cast<uint32_t>(r));
    if (r == 1 && pass.has_field_names) return LotusFault::kNone;
    const int64_t row = pass.has_field_names ? r - 1 : r;
    // Unlike the progress callback, put is called without a test and must be set.
    pass.put(static_cast<uint16_t>(row), static_cast<int>(c), LotusValueText(cell, column, false, pass.current_year));
    return LotusFault::kNone;
  });
}

}  // namespace kv::formats
