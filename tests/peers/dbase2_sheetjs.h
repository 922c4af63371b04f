// SheetJS (the npm package xlsx in tests/peers/node_modules) as the peer of the dBase II tests: what
// it reads from a file, through tests/peers/dbase2_sheetjs.js, as lines of tab-separated cells.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/peer_support.h"

namespace kv::test {

inline bool sheetjs_available() {
  return run_command("command -v node").exit_code == 0 &&
         std::filesystem::exists(peers_dir() + "/node_modules/xlsx/package.json");
}

// Skips the test (or fails it when peers are required) unless SheetJS is installed.
#define KV_REQUIRE_SHEETJS()                                                                   \
  do {                                                                                         \
    if (!::kv::test::sheetjs_available()) {                                                    \
      if (::kv::test::peers_required()) FAIL() << "SheetJS (npm xlsx) is not installed";       \
      GTEST_SKIP() << "SheetJS (npm xlsx) is not installed (scripts/install-deps.sh --peers)"; \
    }                                                                                          \
  } while (0)

// The lines SheetJS reads from `file`: the field names first, then one line per record it shows.
inline std::vector<std::string> sheetjs_lines(const std::filesystem::path& file) {
  const std::filesystem::path peers = peers_dir();
  const RunResult r = run_command("NODE_PATH=" + test::quoted(peers / "node_modules") + " node " +
                                  test::quoted(peers / "dbase2_sheetjs.js") + " " + test::quoted(file));
  std::vector<std::string> lines;
  if (r.exit_code != 0) return lines;
  size_t at = 0;
  while (at < r.output.size()) {
    const size_t end = r.output.find('\n', at);
    lines.push_back(r.output.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// The tab-separated cells of a line.
inline std::vector<std::string> sheetjs_cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    cells.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return cells;
    at = tab + 1;
  }
}

}  // namespace kv::test
