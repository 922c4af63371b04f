// Replays the record and memo fuzz target's seed corpus and every input it ever failed on
// (tests/fixtures/fuzz/record_memo/), so that a fault it found stays fixed in the ordinary suite.
#include <gtest/gtest.h>

#define KV_FUZZ_REPLAY
#include "fuzz/record_memo_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

TEST(FuzzReplay, RecordAndMemoInputsRunThrough) {
  std::vector<std::filesystem::path> files = fuzz_inputs("record_memo");
  ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(kv::fuzz::run_record_memo(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
