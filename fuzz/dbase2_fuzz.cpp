// libFuzzer target: arbitrary bytes read as a dBase II file. The header is checked, and when it is
// accepted every record is read. The reader must end on every input without reading outside its
// buffers; it must never deliver more records than the header promised, a text longer than its
// field, or records together with a count of missing ones that exceeds the header's count.
//
// tests/formats/dbase2_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/dbase2/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/dbase2_reader.h"

namespace kv::fuzz {

inline int run_dbase2(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  formats::MemorySource source(bytes);
  formats::Dbase2Reader reader(source);
  if (reader.read_header() != formats::Dbase2Fault::kNone) return 0;
  const formats::Dbase2Header& header = reader.header();
  if (header.fields.empty() || header.fields.size() > formats::kDbase2MaxFields) std::abort();
  while (reader.next_record()) {
    const auto& texts = reader.texts();
    if (texts.size() != header.fields.size()) std::abort();
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].size() > static_cast<size_t>(header.fields[i].width)) std::abort();
    }
  }
  if (reader.records_read() + reader.records_missing() > header.record_count) std::abort();
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_dbase2(data, size); }
#endif
