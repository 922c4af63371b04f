// Replays the record and memo fuzz target's seed corpus and every input it ever failed on
// (tests/fixtures/fuzz/record_memo/), so that a fault it found stays fixed in the ordinary suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define KV_FUZZ_REPLAY
#include "fuzz/record_memo_fuzz.cpp"

namespace kv::test {
namespace {

std::vector<std::filesystem::path> inputs() {
  std::vector<std::filesystem::path> found;
  for (const char* folder : {"/fuzz/corpus/record_memo", "/tests/fixtures/fuzz/record_memo"}) {
    std::filesystem::path dir = std::string(KV_SOURCE_DIR) + folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') found.push_back(entry.path());
    }
  }
  return found;
}

TEST(FuzzReplay, RecordAndMemoInputsRunThrough) {
  std::vector<std::filesystem::path> files = inputs();
  ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kv::fuzz::run_record_memo(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
