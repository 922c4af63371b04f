// Replays the worksheet reader's fuzz corpus, every input the fuzzer ever failed on
// (tests/fixtures/fuzz/lotus/) and the public worksheets, so a fault it found stays fixed in the
// ordinary suite.
#include <gtest/gtest.h>

#define KV_FUZZ_REPLAY
#include "fuzz/lotus_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace kv::test {
namespace {

TEST(LotusFuzzReplay, CorpusKeptInputsAndPublicWorksheetsRunThrough) {
  const std::filesystem::path corpus = std::filesystem::path(KV_PUBLIC_FIXTURES_DIR);
  std::vector<std::filesystem::path> files =
      fuzz_inputs("lotus", {{corpus / "openpreserve__format-corpus/office/spreadsheet/wk1", ".WK1"},
                            {corpus / "openpreserve__format-corpus/office/spreadsheet/wks", ".wks"},
                            {corpus / "SheetJS__test_files/crlf", ".wks"},
                            {corpus / "SheetJS__test_files/crlf", ".wk1"},
                            {corpus / "SheetJS__test_files/crlf", ".WK1"}});
  ASSERT_GT(files.size(), 8u) << "the seed corpus or the public worksheets are missing";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = file_bytes(file);
    EXPECT_EQ(kv::fuzz::run_lotus(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace kv::test
