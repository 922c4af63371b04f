// Golden screen files; see golden.h.
#include "tests/support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace kv::test {
namespace {

// Only the exact value "1" turns updating on; unset, empty or "true" leaves the comparison in
// force.
bool updating() {
  const char* value = std::getenv("KV_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

// The index counts from 0, so index 2 reads three lines. The fallback text appears when one screen
// ends before the line where the two differ.
std::string line_at(const std::string& text, size_t index) {
  std::istringstream in(text);
  std::string line;
  for (size_t i = 0; i <= index; ++i) {
    if (!std::getline(in, line)) return "(no such line)";
  }
  return line;
}

// Counts the line ends in the part both texts share, which gives a 0-based line. For "x\n" and
// "x\ny" the shared part holds one line end, so the result is 1, and the shorter text has no such
// line.
size_t first_difference_line(const std::string& a, const std::string& b) {
  size_t line = 0;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

}  // namespace

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(KV_FIXTURES_DIR) / "screens" / (name + ".txt");
}

::testing::AssertionResult matches_golden(const std::string& actual, const std::string& name) {
  const std::filesystem::path path = golden_path(name);
  if (updating()) {
    // A name such as "kvcheck/start" contains a folder, which may not exist yet when the file is
    // first written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    if (!out) return ::testing::AssertionFailure() << "cannot write the golden file " << path;
    return ::testing::AssertionSuccess();
  }
  // Both reading and writing are binary, so the comparison covers every byte, line ends and
  // trailing blanks included.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure() << "golden file " << path << " is missing (KV_UPDATE_GOLDEN=1 writes it); "
                                         << "the screen was:\n"
                                         << actual;
  }
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  // The texts are known to differ here. The line is 0-based for `line_at` and is printed counting
  // from 1.
  const size_t line = first_difference_line(expected.str(), actual);
  return ::testing::AssertionFailure() << "screen differs from " << path << " at line " << line + 1
                                       << "\n  golden: " << line_at(expected.str(), line)
                                       << "\n  actual: " << line_at(actual, line) << "\nthe screen was:\n"
                                       << actual;
}

}  // namespace kv::test
