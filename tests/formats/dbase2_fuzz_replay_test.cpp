// Replays the dBase II reader's fuzz corpus and every input the fuzzer ever failed on
// (tests/fixtures/fuzz/dbase2/), so a fault it found stays fixed in the ordinary suite; the public
// record files of other programs (a dBase II file among dBASE III ones) run through it too.
#include <gtest/gtest.h>

#define KV_FUZZ_REPLAY
#include "fuzz/dbase2_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

TEST(Dbase2FuzzReplay, CorpusAndKeptInputsRunThrough) {
  std::vector<std::filesystem::path> files =
      fuzz_inputs("dbase2", {{std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "infused__dbf/spec/fixtures", ".dbf"}});
  ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(kv::fuzz::run_dbase2(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
