// The records and cells of worksheet files; see lotus_reader.h.
#include "formats/lotus_reader.h"

#include <algorithm>
#include <cstring>

#include "common/number_format.h"
#include "formats/lotus_layout.h"

namespace kv::formats {
namespace {

// Takes a worksheet stream apart in two steps: `Next` frames one record by its four header bytes
// and loads its data only for the types tested here, then the decoders pick values out of that
// data at fixed offsets. `LotusWord` and `LotusDouble` index without a length check, so each
// decoder compares the data size with the fixed part first. A caller can reuse one record for the
// whole file, while a fault stays in the reader and ends the reading.
bool WantsData(uint16_t type) { return type == kLotusDimensions || IsLotusCell(type); }

// The text from `at` up to the first byte 0 or the end of the data.
std::string TextFrom(const std::vector<uint8_t>& data, size_t at) {
  // A LABEL with a cell header but no prefix character puts `at` one beyond the end, where even
  // forming the iterator would be undefined.
  if (at >= data.size()) return {};
  const auto begin = data.begin() + static_cast<std::ptrdiff_t>(at);
  const auto end = std::find(begin, data.end(), uint8_t{0});
  return std::string(begin, end);
}

}  // namespace

std::string_view LotusFaultReason(LotusFault fault) {
  switch (fault) {
    case LotusFault::kNone:
      return {};
    case LotusFault::kNoDimensions:
      return "Negative row/col count";
    case LotusFault::kOutOfBounds:
      return "Row/Col out of bounds";
    case LotusFault::kFileCutShort:
      return "File cut short";
    case LotusFault::kRecordTooShort:
      return "Record too short";
  }
  return {};
}

bool IsLotusCell(uint16_t type) { return (type >= kLotusInteger && type <= kLotusFormula) || type == kLotusString; }

uint16_t LotusWord(const std::vector<uint8_t>& data, size_t at) {
  // Bytes 34h 12h give 1234h; both are promoted to int, so the shift loses no bits.
  return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

double LotusDouble(const std::vector<uint8_t>& data, size_t at) {
  common::EightBytes bytes{};
  std::memcpy(bytes.data(), data.data() + at, bytes.size());
  return common::ieee_value(bytes);
}

bool LotusRecordReader::Next(LotusRecord& record) {
  // A fault is final: after a cut the position no longer marks the start of a record.
  if (fault_ != LotusFault::kNone) return false;
  std::array<uint8_t, kLotusRecordHeaderBytes> header{};
  const size_t got = blocks_.Read(header);
  // Nothing read is a normal end; 1 to 3 bytes are a header cut short.
  if (got == 0) return false;
  if (got < header.size()) {
    fault_ = LotusFault::kFileCutShort;
    return false;
  }
  record.type = static_cast<uint16_t>(header[0] | (header[1] << 8));
  record.length = static_cast<uint16_t>(header[2] | (header[3] << 8));
  // Bytes of the previous record must not show up as data of one that is passed over.
  record.data.clear();
  bool whole = true;
  if (WantsData(record.type)) {
    record.data.resize(record.length);
    whole = blocks_.Read(record.data) == record.length;
  } else {
    whole = blocks_.Skip(record.length) == record.length;
  }
  if (!whole) {
    fault_ = LotusFault::kFileCutShort;
    return false;
  }
  // The EOF record sets no flag, so callers must stop at the first false; another call would read
  // on behind it.
  return record.type != kLotusEof;
}

bool DecodeCell(const LotusRecord& record, LotusCell& cell) {
  const std::vector<uint8_t>& d = record.data;
  size_t fixed = kLotusCellHeaderBytes;
  if (record.type == kLotusInteger) fixed = kLotusIntegerBytes;
  if (record.type == kLotusNumber || record.type == kLotusFormula) fixed = kLotusNumberBytes;
  if (d.size() < fixed) return false;
  cell.format = d[0];
  cell.column = LotusWord(d, 1);
  cell.row = LotusWord(d, 3);
  cell.text.clear();
  switch (record.type) {
    case kLotusInteger:
      cell.kind = LotusCellKind::kInteger;
      // The word is signed: FFFFh is -1, not 65535.
      cell.integer = static_cast<int16_t>(LotusWord(d, kLotusCellHeaderBytes));
      break;
    case kLotusNumber:
    case kLotusFormula:
      cell.kind = record.type == kLotusNumber ? LotusCellKind::kNumber : LotusCellKind::kFormula;
      cell.number = LotusDouble(d, kLotusCellHeaderBytes);
      break;
    case kLotusLabel:
      cell.kind = LotusCellKind::kLabel;
      cell.text = TextFrom(d, kLotusCellHeaderBytes + 1);  // after the prefix character
      break;
    // Any other type lands here as a STRING, so callers should ask `IsLotusCell` first.
    default:
      cell.kind = LotusCellKind::kString;
      cell.text = TextFrom(d, kLotusCellHeaderBytes);
      break;
  }
  return true;
}

bool DecodeDimensions(const LotusRecord& record, LotusDimensions& dimensions) {
  if (record.data.size() < kLotusDimensionsBytes) return false;
  // Widening to int after the sign is applied keeps the counts below from overflowing 16 bits.
  auto word = [&record](size_t at) { return static_cast<int>(static_cast<int16_t>(LotusWord(record.data, at))); };
  // Both ends count: columns 0 to 4 are 5. A last column before the first gives 0 or less and
  // still returns true, leaving that check to the caller.
  dimensions.columns = word(4) - word(0) + 1;
  dimensions.rows = word(6) - word(2) + 1;
  return true;
}

}  // namespace kv::formats
