// libFuzzer target: arbitrary bytes read as a worksheet through the three passes of an import
// (dimensions, examination, transfer). Every byte is the worksheet; the options of the passes (field
// names, examining, the type of each column) come from the input's length, so real worksheets replay
// as they are. The passes must end on every input without reading outside their buffers, and what
// they deliver must stay inside the dimensions and the field table: rows 1 .. rows + 1, columns
// 1 .. the columns in use, numbers exactly as wide as their column and dates 8 characters (or empty).
//
// tests/formats/lotus_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus, every input kept in tests/fixtures/fuzz/lotus/ and the public worksheets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formats/lotus_passes.h"

namespace kv::fuzz {

inline int run_lotus(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const uint32_t choice = static_cast<uint32_t>(size * 2654435761u);
  formats::MemorySource source(bytes);
  const formats::LotusScan scan = formats::ScanDimensions(source);
  if (!scan.end.ok()) return 0;
  if (scan.dimensions.columns < 1 || scan.dimensions.rows < 1) std::abort();

  std::vector<formats::LotusColumn> columns(static_cast<size_t>(std::min(scan.dimensions.columns, 128)));
  static constexpr char kTypes[] = {'C', 'N', 'D', 'L'};
  for (size_t i = 0; i < columns.size(); ++i) {
    const uint32_t bits = choice >> ((i % 8) * 2);
    columns[i] = {kTypes[bits & 3], 1 + static_cast<int>((choice >> (i % 16)) % 20), static_cast<int>(i % 15)};
  }
  const bool names = (choice & 0x100) != 0;

  formats::LotusExamination examination;
  examination.has_field_names = names;
  examination.examine = (choice & 0x200) != 0;
  examination.columns = columns;
  examination.note = [&columns](int c, std::string_view, bool) {
    if (c < 1 || static_cast<size_t>(c) > columns.size()) std::abort();
  };
  examination.name = [&columns](int c, std::string_view name) {
    if (c < 1 || static_cast<size_t>(c) > columns.size() || name.size() > formats::kLotusNameLength) std::abort();
  };
  formats::ExamineLotus(source, examination);

  formats::LotusTransfer transfer;
  transfer.has_field_names = names;
  transfer.bounds = scan.dimensions;
  transfer.bounds.rows -= names ? 1 : 0;
  transfer.columns = columns;
  size_t cells = 0;
  transfer.put = [&](uint16_t r, int c, std::string_view value) {
    if (++cells > size / 9) std::abort();  // a cell record takes at least 9 bytes
    if (r < 1 || r > transfer.bounds.rows + 1) std::abort();
    if (c < 1 || static_cast<size_t>(c) > columns.size()) std::abort();
    const formats::LotusColumn& column = columns[static_cast<size_t>(c - 1)];
    if (column.type == 'N' && !value.empty() && value.size() != static_cast<size_t>(column.width)) std::abort();
    if (column.type == 'D' && !value.empty() && value.size() != 8) std::abort();
  };
  formats::TransferLotus(source, transfer);
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_lotus(data, size); }
#endif
