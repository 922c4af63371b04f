// libFuzzer target: arbitrary bytes read as a PFS file, through the widths and names passes and the
// data pass. Every pass must end on every input without reading outside the file, a fault must be
// one of the reader's own, and what it hands out must stay inside its limits.
//
// tests/formats/pfs_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and replays
// the corpus and every input kept in tests/fixtures/fuzz/pfs/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/pfs_reader.h"

namespace kv::fuzz {

inline int run_pfs(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  formats::MemoryRandomSource source(bytes);
  formats::PfsReader reader(source);
  const formats::PfsExamination ex = formats::examine_pfs(reader, nullptr);
  if (ex.records > reader.block_count()) std::abort();
  for (int width : ex.widths) {
    if (width < 1 || width > formats::kPfsMaxWidth) std::abort();
  }
  for (const std::string& name : ex.names) {
    if (name.size() > formats::kPfsNameLength) std::abort();
  }
  if (ex.fault != formats::PfsFault::kNone) return 0;
  formats::PfsRecordWalk walk(reader, ex.first_record);
  formats::PfsGroup group;
  uint32_t records = 0;
  while (walk.next(group)) {
    if (++records > reader.block_count()) std::abort();
  }
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_pfs(data, size); }
#endif
