// libFuzzer target: arbitrary bytes read as a table file, sequential or fixed-length. The first
// byte chooses the layout (line ends, names, lines cut after the last column read, 1..32 columns),
// the second the record length (0..255, 0 being a damaged setting), then two bytes per column give
// its start and width (0..255 each, so columns that describe nothing occur too); the rest is the
// file. Every row is read and split; the rows are written back as a table file.
//
// What must hold: the reader ends; a field text is never longer than its width; a fixed-length
// source gives exactly its whole records (less the name record) and counts the bytes left over;
// a written line is exactly as long as its columns and spacing.
//
// tests/formats/table_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/table/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/table_columns.h"
#include "formats/table_reader.h"
#include "formats/table_writer.h"

namespace kv::fuzz {

inline void check_written_line(const std::vector<std::string>& fields, const std::vector<formats::TableColumn>& columns,
                               int spacing) {
  std::vector<formats::TableOutputField> out;
  std::vector<std::string_view> values;
  size_t expected = 2;  // CR LF
  for (size_t i = 0; i < columns.size(); ++i) {
    out.push_back({"F", 'C', columns[i].width});
    values.push_back(fields[i]);
    expected += static_cast<size_t>(formats::TableColumnWidth('C', columns[i].width)) + (i > 0 ? size_t(spacing) : 0);
  }
  size_t written = 0;
  formats::TableWriter writer({spacing, false}, out, [&written](std::string_view bytes) { written += bytes.size(); });
  writer.WriteRecord(values);
  if (written != expected) std::abort();
}

inline int run_table(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t choice = data[0];
  const size_t count = 1 + (choice >> 3);
  formats::TableLayout layout;
  layout.has_line_ends = (choice & 1) != 0;
  layout.has_field_names = (choice & 2) != 0;
  layout.record_length = data[1];
  size_t at = 2;
  std::vector<formats::TableColumn> columns;
  for (size_t i = 0; i < count && at + 1 < size; ++i, at += 2) columns.push_back({data[at], data[at + 1]});
  if (columns.empty()) return 0;
  if ((choice & 4) != 0) layout.last_column = formats::LastColumnRead(columns);
  const std::string_view bytes(reinterpret_cast<const char*>(data + at), size - at);

  formats::MemorySource source(bytes);
  formats::TableReader reader(source, layout);
  std::string line;
  const bool named = reader.ReadNameLine(line);
  if (named && formats::TableFieldNames(line, columns).size() != columns.size()) std::abort();
  std::vector<std::string> fields;
  size_t rows = 0;
  while (reader.NextLine(line)) {
    formats::SplitTableLine(line, columns, fields);
    for (size_t i = 0; i < columns.size(); ++i) {
      if (fields[i].size() > static_cast<size_t>(std::max(columns[i].width, 0))) std::abort();
    }
    if (rows < 8) check_written_line(fields, columns, static_cast<int>(choice % 5));
    if (++rows > bytes.size() + 1) std::abort();
  }
  if (reader.NextLine(line)) std::abort();
  if (!layout.has_line_ends) {
    const size_t length = static_cast<size_t>(std::max(layout.record_length, 1));
    const size_t records = bytes.size() / length;
    if (rows + (named ? 1 : 0) != records || reader.LeftoverBytes() != bytes.size() % length) std::abort();
  }
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_table(data, size); }
#endif
