// CSV files written by other programs, each in its own way, imported with the default settings and
// the database read back by python3-dbfread:
//   SheetJS      a byte-order mark, LF line ends, no line end after the last row
//   LibreOffice  every text cell in quotation marks, LF line ends
//   Gnumeric     CR LF line ends, quotation marks only where needed
// All three hold a text with a comma and one with quotation marks (written doubled).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/peer_support.h"
#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

struct CsvWriter {
  const char* name;       // also the database name
  const char* program;    // for the skip message
  const char* available;  // a command that succeeds when the writer is installed
  std::string command;    // writes FOLDER/out.csv from FOLDER/book.xlsx
};

std::filesystem::path node_modules() { return std::filesystem::path(peers_dir()) / "node_modules"; }

bool make_book(const std::filesystem::path& folder) {
  const std::filesystem::path script = std::filesystem::path(KV_SOURCE_DIR) / "tests/import/make_book.js";
  return run_command("NODE_PATH=" + test::quoted(node_modules()) + " node " + test::quoted(script) + " " +
                     test::quoted(folder))
             .exit_code == 0;
}

TEST(PeerCsv, FilesWrittenByOtherProgramsAreReadWithTheirValues) {
  KV_REQUIRE_PEER(Peer::kDbfread);
  if (!std::filesystem::exists(node_modules() / "xlsx/package.json")) {
    if (peers_required()) FAIL() << "SheetJS (npm xlsx) is not installed";
    GTEST_SKIP() << "SheetJS (npm xlsx) is not installed (scripts/install-deps.sh --peers)";
  }
  TempDir work;
  ASSERT_TRUE(make_book(work.path()));
  const std::string dir = test::quoted(work.path());
  const CsvWriter writers[] = {
      {"SHEETJS", "SheetJS", "true", "cp " + dir + "/sheetjs.csv " + dir + "/out.csv"},
      {"LIBRE", "LibreOffice (soffice)", "command -v soffice",
       "cd " + dir + " && soffice -env:UserInstallation=file://" + work.path().string() + "/profile --headless " +
           "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' " +
           "--outdir lo book.xlsx >/dev/null && mv lo/book.csv out.csv"},
      {"GNUMERIC", "Gnumeric (ssconvert)", "command -v ssconvert",
       "cd " + dir + " && ssconvert -T Gnumeric_stf:stf_assistant -O 'eol=windows separator=, quoting-mode=auto' " +
           "book.xlsx out.csv"},
  };
  const std::vector<std::string> expected = {"A\tSmith, J\tBoston\t12.500\t3", "A\tSay \"hi\"\tParis\t-3.250\t10",
                                             "A\tPlain\tOslo\t1234.567\t0"};
  for (const CsvWriter& w : writers) {
    SCOPED_TRACE(w.name);
    if (run_command(w.available).exit_code != 0) {
      if (peers_required()) ADD_FAILURE() << w.program << " is not installed";
      continue;
    }
    std::filesystem::remove(work.path() / "out.csv");
    ASSERT_EQ(run_command(w.command).exit_code, 0);
    ImportRig rig("C{F10}{Enter}{F10}{F10}{Enter}{Enter}");
    std::filesystem::copy_file(work.path() / "out.csv", rig.data_folder() / (std::string(w.name) + ".ASC"));
    rig.run();
    ASSERT_EQ(rig.shared.database_name, w.name);
    const DatabaseDump dump = rig.records(w.name);
    EXPECT_EQ(dump.fields, (std::vector<std::string>{"NAME C 8.0", "CITY C 6.0", "AMOUNT N 8.3", "COUNT N 2.0"}));
    const RunResult read = peer_dump(Peer::kDbfread, rig.data_folder() / (std::string(w.name) + ".DBF"));
    ASSERT_EQ(read.exit_code, 0);
    EXPECT_EQ(lines_with(read.output, 'A'), expected) << read.output;
  }
}

}  // namespace
}  // namespace kv::test
