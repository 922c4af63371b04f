// libFuzzer target: arbitrary bytes read as a Pellmark II database. The first byte says how many of
// the following bytes are the header file (times 4); the next two are the descriptor's count; the
// rest is the data file. The header is read, and when it is accepted every whole record is sliced.
// The reader must end on every input, never hand out a value of another width than its field's, and
// never deliver more records than the data file holds.
//
// tests/formats/pellmark_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/pellmark/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/pellmark_files.h"
#include "formats/pellmark_header.h"
#include "formats/pellmark_records.h"

namespace kv::fuzz {

inline int run_pellmark(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t header_size = std::min<size_t>(static_cast<size_t>(data[0]) * 4, size - 3);
  const std::string_view header_bytes = all.substr(1, header_size);
  const std::string_view descriptor = all.substr(1 + header_size, 2);
  const std::string_view records = all.substr(1 + header_size + descriptor.size());
  if (!formats::pellmark_record_count(descriptor)) std::abort();

  formats::MemorySource header_source(header_bytes);
  const formats::PellmarkHeaderRead read = formats::read_pellmark_header(header_source);
  if (read.fault != formats::PellmarkFault::kNone) return 0;
  const formats::PellmarkHeader& h = read.header;
  formats::MemorySource data_source(records);
  formats::PellmarkRecordReader reader(data_source, h);
  uint32_t count = 0;
  while (reader.next()) {
    ++count;
    for (size_t i = 0; i < h.fields.size(); ++i) {
      if (reader.value(i).size() != static_cast<size_t>(h.fields[i].width)) std::abort();
    }
  }
  if (count != formats::pellmark_whole_records(records.size(), h.record_length)) std::abort();
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_pellmark(data, size); }
#endif
