// Replays the index fuzz target over its seed corpus, the public indexes of another program, and
// every input it ever failed on (tests/fixtures/fuzz/index/), so that a fault it found stays fixed.
#include <gtest/gtest.h>

#define KV_FUZZ_REPLAY
#include "fuzz/index_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

TEST(IndexFuzzReplay, CorpusAndKeptInputsRunThrough) {
  std::vector<std::filesystem::path> files = fuzz_inputs(
      "index", {{std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "incubus__DBD-XBase" / "t", ".ndx"}});
  ASSERT_GE(files.size(), 3u) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(kv::fuzz::run_index(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
