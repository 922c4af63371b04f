// Every #include of the tree against the layer table of cmake/layers.txt, and the check itself on a
// table of small cases, so that a wrong include is known to be caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/layers/layer_table.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Applies the include check to the real source tree and then to a small invented one. The first
// test reads the table and the sources below KV_SOURCE_DIR when it runs, so it judges the tree as
// it is on disk. Both tests hand check_includes the parsed rows, a path relative to the project,
// the text of the file and a callback that tells whether a header exists. That callback asks the
// disk in the first test and a fixed set in the second, so the second does not depend on the state
// of the project.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string and no error, so a missing layer table
  // shows up as a table without rows.
  text << in.rdbuf();
  return text.str();
}

std::vector<LayerRow> project_table() {
  return parse_layer_table(read_file(fs::path(KV_SOURCE_DIR) / "cmake/layers.txt"));
}

// The C++ files of the project: every folder but the build folders (by name, or any folder CMake
// built into), the installed peer programs and the fixtures.
std::vector<std::string> project_sources() {
  const fs::path root(KV_SOURCE_DIR);
  std::vector<std::string> files;
  // The iterator is written out because skipping a folder needs a call on the iterator itself,
  // which a range-based for would hide.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    // The prefixes of the table are relative and use forward slashes, so the path is brought to
    // that form on every platform, as in "kvmain/list.h".
    const std::string relative = fs::relative(it->path(), root).generic_string();
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with("build") || name.starts_with(".") || name == "node_modules" ||
                               relative == "tests/fixtures" || relative == "out" ||
                               fs::exists(it->path() / "CMakeCache.txt"))) {
      // Going on to the next entry alone would still descend into this folder, and copies or
      // generated sources in it would be checked as project files.
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (it->is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(relative);
  }
  // The order is that of the directory walk, which is unspecified, so nothing may rely on it.
  return files;
}

TEST(IncludeLayers, EveryIncludeOfTheTreeFollowsTheLayerTable) {
  const std::vector<LayerRow> rows = project_table();
  // Stops here when no row was parsed, since otherwise every file outside the free folders would
  // be reported as having no row and would bury the real cause.
  ASSERT_FALSE(rows.empty());
  const auto exists = [](const std::string& path) { return fs::is_regular_file(fs::path(KV_SOURCE_DIR) / path); };
  std::vector<std::string> faults;
  const std::vector<std::string> files = project_sources();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    // Faults are gathered over all files before anything is expected, so one run lists every wrong
    // include.
    for (const std::string& fault : check_includes(rows, file, read_file(fs::path(KV_SOURCE_DIR) / file), exists))
      faults.push_back(fault);
  }
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

// The rows a case runs against: a cut-down table of the same shape as the project's.
constexpr std::string_view kCaseTable = R"(# comment
kv_platform    | platform/ | platform/
kv_common_text | common/text_utils | common/text_utils.h
kv_common      | common/ | common/ platform/
kv_formats     | formats/ | formats/ common/text_utils.h
kv_export      | export/ | export/ common/ formats/ platform/programs.h
kv_kvmain      | kvmain/ | kvmain/ common/ formats/ platform/programs.h
except         | kvmain/old.cpp | platform/
)";

TEST(IncludeLayers, CheckFindsEachKindOfWrongInclude) {
  const std::vector<LayerRow> rows = parse_layer_table(std::string(kCaseTable));
  // check_includes looks for the header before it looks at the row, so a case that expects "not
  // allowed" needs its header in this set. That is why common/text_utils_extra.h is here, while
  // the bare codec.h is left out on purpose.
  const std::set<std::string> headers = {
      "platform/machine.h", "platform/programs.h", "common/text_utils.h", "common/text_utils_extra.h",
      "common/screen.h",    "formats/codec.h",     "export/menu.h",       "kvmain/list.h"};
  const auto exists = [&](const std::string& path) { return headers.count(path) > 0; };
  struct Case {
    const char* file;
    const char* content;
    const char* fault;  // a part of the one fault expected; empty: no fault
  };
  // The file name picks the row by its longest prefix: common/text_utils.cpp matches both
  // "common/" and "common/text_utils", and the longer one makes it kv_common_text, which may not
  // include common/screen.h. kvmain/old.cpp and kvmain/new.cpp share a row, but only the first is
  // named by the except row, so only it may include platform/machine.h. The file below tests/ has
  // no row and passes because that folder is free.
  const Case cases[] = {
      {"formats/codec.cpp", "#include \"formats/codec.h\"\n#include \"common/text_utils.h\"\n#include <string>\n", ""},
      {"formats/codec.cpp", "#include <vector>\n#include \"common/screen.h\"\n",
       "formats/codec.cpp:2: common/screen.h: not allowed for kv_formats"},
      {"formats/codec.cpp", "  #  include <common/screen.h>\n", "common/screen.h: not allowed for kv_formats"},
      {"formats/codec.cpp", "#include \"common/text_utils_extra.h\"\n", "not allowed for kv_formats"},
      {"common/text_utils.cpp", "#include \"common/screen.h\"\n", "not allowed for kv_common_text"},
      {"common/screen.cpp", "#include \"common/text_utils.h\"\n#include \"platform/machine.h\"\n", ""},
      {"export/menu.cpp", "#include \"kvmain/list.h\"\n", "kvmain/list.h: not allowed for kv_export"},
      {"export/menu.cpp", "#include \"platform/machine.h\"\n", "platform/machine.h: not allowed for kv_export"},
      {"export/menu.cpp", "#include \"platform/programs.h\"\n", ""},
      {"kvmain/old.cpp", "#include \"platform/machine.h\"\n", ""},
      {"kvmain/new.cpp", "#include \"platform/machine.h\"\n", "not allowed for kv_kvmain"},
      {"formats/codec.cpp", "#include \"../common/screen.h\"\n", "without \"..\""},
      {"formats/codec.cpp", "#include \"codec.h\"\n", "codec.h: no such header"},
      {"expression/lexer.cpp", "#include \"common/text_utils.h\"\n", "no row of the layer table"},
      {"tests/kvmain/list_test.cpp", "#include \"kvmain/list.h\"\n#include \"platform/machine.h\"\n", ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = check_includes(rows, c.file, c.content, exists);
    const std::string expected = c.fault;
    if (expected.empty()) {
      EXPECT_TRUE(faults.empty()) << c.file << ": " << c.content << (faults.empty() ? "" : faults[0]);
    } else {
      // The count must be exactly one, so a second, unexpected fault also fails the case. It is an
      // ASSERT because the next line reads faults[0], which an empty list does not have.
      ASSERT_EQ(faults.size(), 1u) << c.file << ": " << c.content;
      EXPECT_NE(faults[0].find(expected), std::string::npos) << faults[0];
    }
  }
}

}  // namespace
}  // namespace kv::test
