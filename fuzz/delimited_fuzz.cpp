// libFuzzer target: arbitrary bytes read as a delimited ASCII file. The first byte chooses the
// settings (separators, sequential or random reading, fields per record, names, examining); the
// rest is the file. Every row is read, then the examining pass runs over the same bytes. The reader
// must end on every input without reading outside its buffers, and its guesses must stay inside
// their limits.
//
// tests/formats/delimited_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/delimited/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/delimited_reader.h"

namespace kv::fuzz {

inline int run_delimited(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  static constexpr const char* kFieldSeparators[] = {",", ";", "\t", ""};
  static constexpr const char* kRecordSeparators[] = {"\r", "\n", ";", ""};
  formats::DelimitedSettings settings;
  settings.field_separator = kFieldSeparators[choice & 3];
  settings.record_separator = kRecordSeparators[(choice >> 2) & 3];
  settings.has_line_ends = (choice & 0x10) == 0;
  settings.fields_per_record = 1 + (choice >> 5) * 18;  // 1 .. 127

  formats::MemorySource source(bytes);
  formats::DelimitedReader reader(source, settings);
  size_t rows = 0;
  while (!reader.at_end()) {
    const auto& row = reader.next_row();
    if (row.size() > formats::kMaxDelimitedFields) std::abort();
    if (++rows > bytes.size() + 1) std::abort();  // every row but the last takes at least one byte
  }

  source.rewind();
  formats::ExamineRequest request;
  request.has_field_names = (choice & 0x08) != 0;
  request.examine = true;
  formats::DelimitedExamination seen = formats::examine_delimited(source, settings, request);
  for (const formats::ColumnGuess& column : seen.columns) {
    if (column.width < 0 || column.width > formats::kMaxExaminedWidth) std::abort();
    if (column.decimals < 0 || column.decimals > formats::kMaxExaminedDecimals) std::abort();
  }
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_delimited(data, size); }
#endif
