// Replays the index fuzz target over its seed corpus, the public indexes of another program, and
// every input it ever failed on (tests/fixtures/fuzz/index/), so that a fault it found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define KV_FUZZ_REPLAY
#include "fuzz/index_fuzz.cpp"

namespace kv::test {
namespace {

std::vector<std::filesystem::path> inputs() {
  std::vector<std::filesystem::path> found;
  const std::string folders[] = {std::string(KV_SOURCE_DIR) + "/fuzz/corpus/index",
                                 std::string(KV_SOURCE_DIR) + "/tests/fixtures/fuzz/index",
                                 std::string(KV_SHARED_FIXTURES_DIR) + "/public/incubus__DBD-XBase/t"};
  for (const std::string& folder : folders) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      if (folder.find("DBD-XBase") != std::string::npos && entry.path().extension() != ".ndx") continue;
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(IndexFuzzReplay, CorpusAndKeptInputsRunThrough) {
  std::vector<std::filesystem::path> files = inputs();
  ASSERT_GE(files.size(), 3u) << "the seed corpus is missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kv::fuzz::run_index(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
