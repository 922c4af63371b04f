// The inputs a fuzz target's replay test runs: its seed corpus (fuzz/corpus/NAME/), every input the
// fuzzer ever failed on (tests/fixtures/fuzz/NAME/), and any further folders of real files a test
// adds (only files with the given extension, when one is given). Hidden files are left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::test {

struct InputFolder {
  std::filesystem::path folder;
  std::string extension;  // e.g. ".ndx"; empty: every file
};

std::vector<std::filesystem::path> fuzz_inputs(const std::string& target, const std::vector<InputFolder>& extra = {});
std::vector<uint8_t> file_bytes(const std::filesystem::path& path);

}  // namespace kv::test
