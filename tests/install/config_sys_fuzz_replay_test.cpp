// Replays the CONFIG.SYS check's fuzz corpus and every input the fuzzer ever failed on
// (tests/fixtures/fuzz/config_sys/), so a fault it found stays fixed in the ordinary suite.
#include <gtest/gtest.h>

#define KV_FUZZ_REPLAY
#include "fuzz/config_sys_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

TEST(ConfigSysFuzzReplay, CorpusAndKeptInputsRunThrough) {
  std::vector<std::filesystem::path> files = fuzz_inputs("config_sys");
  ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(kv::fuzz::run_config_sys(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
