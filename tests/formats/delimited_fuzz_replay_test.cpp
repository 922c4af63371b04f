// Replays the delimited reader's fuzz corpus and every input the fuzzer ever failed on
// (tests/fixtures/fuzz/delimited/), so a fault it found stays fixed in the ordinary suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define KV_FUZZ_REPLAY
#include "fuzz/delimited_fuzz.cpp"

namespace kv::test {
namespace {

TEST(DelimitedFuzzReplay, CorpusAndKeptInputsRunThrough) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"/fuzz/corpus/delimited", "/tests/fixtures/fuzz/delimited"}) {
    std::filesystem::path dir = std::string(KV_SOURCE_DIR) + folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    }
  }
  ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kv::fuzz::run_delimited(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
