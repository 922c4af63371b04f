// libFuzzer target: arbitrary bytes read as a SYLK file. The first byte chooses the limits of the
// cell reader (the bounds the file gives, or small ones) and the shift of shared-value rows; the rest
// is the file. The dimension pass and the cell reader run over it; then the same bytes, less the
// characters that end lines, are written as a text cell and must read back unchanged. The reader
// must end on every input without reading outside its buffers, and keep its cells inside the limits.
//
// tests/formats/sylk_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/sylk/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/sylk_reader.h"
#include "formats/sylk_writer.h"

namespace kv::fuzz {

inline void sylk_text_reads_back(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (c != '\r' && c != '\n' && c != '\x1a') text += c;
  }
  std::string out;
  formats::SylkWriter writer([&out](std::string_view b) { out += b; });
  const formats::SylkColumn column[] = {{"T", 1}};
  writer.WriteHeader("F", column, 1);
  const formats::SylkField field[] = {{'C', text}};
  writer.WriteRecord(field);
  writer.WriteTrailer();
  formats::MemorySource source(out);
  formats::SylkCellReader reader(source, {1, 2, 0});
  while (!reader.at_end()) {
    const formats::SylkLine& line = reader.next_line();
    if (line.end_record) break;
    if (line.cell.row != 2) continue;
    // The writer drops trailing blanks of a character field; anything else must come back.
    std::string expected = text;
    while (!expected.empty() && static_cast<unsigned char>(expected.back()) <= ' ') expected.pop_back();
    if (line.cell.kind != formats::SylkValue::kText || line.cell.value != expected) std::abort();
    return;
  }
  std::abort();  // the record was lost
}

inline int run_sylk(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  formats::MemorySource source(bytes);
  const formats::SylkBounds bounds = formats::ReadSylkBounds(source);
  formats::SylkLimits limits;
  limits.columns = (choice & 1) != 0 ? bounds.columns : static_cast<uint32_t>(1 + (choice >> 4));
  limits.rows = (choice & 2) != 0 ? bounds.rows : static_cast<uint32_t>(1 + (choice >> 4));
  limits.reference_row_shift = (choice >> 2) & 1;
  source.rewind();
  formats::SylkCellReader reader(source, limits);
  size_t lines = 0;
  while (!reader.at_end()) {
    const formats::SylkLine& line = reader.next_line();
    if (++lines > bytes.size() + 1) std::abort();  // every line but the last takes at least one byte
    const formats::SylkCell& cell = line.cell;
    if (cell.row < 1 || cell.column < 1) std::abort();
    if (cell.row > std::max<uint32_t>(limits.rows, 1) || cell.column > std::max<uint32_t>(limits.columns, 1))
      std::abort();
  }
  sylk_text_reads_back(bytes.substr(0, 4096));
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_sylk(data, size); }
#endif
