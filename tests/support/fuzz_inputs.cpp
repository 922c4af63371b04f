// Inputs of the fuzz replay tests; see fuzz_inputs.h.
#include "tests/support/fuzz_inputs.h"

#include <fstream>
#include <iterator>

namespace kv::test {

std::vector<std::filesystem::path> fuzz_inputs(const std::string& target, const std::vector<InputFolder>& extra) {
  // The two standard folders have an empty extension, so every visible regular file in them
  // counts.
  std::vector<InputFolder> folders = {{std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "corpus" / target, ""},
                                      {std::filesystem::path(KV_FIXTURES_DIR) / "fuzz" / target, ""}};
  folders.insert(folders.end(), extra.begin(), extra.end());
  std::vector<std::filesystem::path> found;
  for (const InputFolder& f : folders) {
    // A folder that does not exist is skipped without an error, so the result can be empty.
    if (!std::filesystem::is_directory(f.folder)) continue;
    // The iterator promises no order, so callers must not rely on one.
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      // The extension is compared with its dot and in the same case: ".ndx" matches, "ndx" and
      // ".NDX" do not.
      if (!f.extension.empty() && entry.path().extension() != f.extension) continue;
      found.push_back(entry.path());
    }
  }
  return found;
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace kv::test
