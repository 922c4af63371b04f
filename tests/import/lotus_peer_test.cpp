// Public worksheets written by 1-2-3, Quattro Pro and others (tests/fixtures/public) read by the
// worksheet codec with the values LibreOffice, Gnumeric and SheetJS read from them, apart from the
// differences stated per peer below; and a WK1 written by SheetJS (integers for its dates) imported
// through KVIMPORT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/formats/lotus_peer_cells.h"
#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kPublicWorksheets[] = {
    "openpreserve__format-corpus/office/spreadsheet/wk1/PF.WK1",
    "openpreserve__format-corpus/office/spreadsheet/wk1/PFVALUES.WK1",
    "openpreserve__format-corpus/office/spreadsheet/wk1/KSBASE.WK1",
    "openpreserve__format-corpus/office/spreadsheet/wk1/PEYNEVAL.WK1",
    "openpreserve__format-corpus/office/spreadsheet/wks/testLotus123.wks",
    "SheetJS__test_files/crlf/CRLFR9.WK1",
    "SheetJS__test_files/crlf/crlfq9.wk1",
    "SheetJS__test_files/crlf/crlfq9.wks",
    "SheetJS__test_files/artifacts/quattro/write_L1.wks",
    "SheetJS__test_files/artifacts/quattro/write_L2.wk1",
};

// Where a peer reads a cell otherwise, and why.
struct Difference {
  const char* peer;
  const char* file;  // the end of the fixture's name
  uint32_t row, column;
  SheetCell theirs;  // what the peer reads; ours is what the codec reads
};

const Difference kDifferences[] = {
    // LibreOffice computes the text formula again (CHAR(13)&CHAR(10) inside); we keep the text
    // result stored with it, "abcdef".
    {"soffice", "CRLFR9.WK1", 1, 1, {'t', "abc\\r\\ndef"}},
    // LibreOffice turns the CR LF inside the label into LF.
    {"soffice", "crlfq9.wks", 1, 1, {'t', "abc\\ndef"}},
    // Formulas whose stored value is infinity (an error): Gnumeric shows #NUM!, SheetJS Infinity;
    // the programs' numbers cannot hold it, so the cell imports empty (0 in a numeric field).
    {"gnumeric", "KSBASE.WK1", 35, 6, {'t', "#NUM!"}},
    {"gnumeric", "KSBASE.WK1", 69, 6, {'t', "#NUM!"}},
    {"gnumeric", "KSBASE.WK1", 82, 2, {'t', "#NUM!"}},
    {"gnumeric", "KSBASE.WK1", 82, 3, {'t', "#NUM!"}},
    {"gnumeric", "KSBASE.WK1", 83, 2, {'t', "#NUM!"}},
    {"gnumeric", "KSBASE.WK1", 83, 3, {'t', "#NUM!"}},
    {"sheetjs", "KSBASE.WK1", 35, 6, {'n', "Infinity"}},
    {"sheetjs", "KSBASE.WK1", 69, 6, {'n', "Infinity"}},
    {"sheetjs", "KSBASE.WK1", 82, 2, {'n', "Infinity"}},
    {"sheetjs", "KSBASE.WK1", 82, 3, {'n', "Infinity"}},
    {"sheetjs", "KSBASE.WK1", 83, 2, {'n', "Infinity"}},
    {"sheetjs", "KSBASE.WK1", 83, 3, {'n', "Infinity"}},
    // The text result of a Quattro Pro formula: Gnumeric does not read it; SheetJS reads it without
    // its first character, taking it for a label prefix.
    {"gnumeric", "crlfq9.wk1", 1, 1, {'t', "#NUM!"}},
    {"sheetjs", "CRLFR9.WK1", 1, 1, {'t', "bcdef"}},
    {"sheetjs", "crlfq9.wk1", 1, 1, {'t', "bc\\r\\ndef"}},
};

const Difference* FindDifference(const char* peer, const std::string& file, std::pair<uint32_t, uint32_t> at) {
  for (const Difference& d : kDifferences) {
    if (std::string(d.peer) == peer && file.ends_with(d.file) && d.row == at.first && d.column == at.second) return &d;
  }
  return nullptr;
}

TEST(LotusPeers, PublicWorksheetsReadWithTheValuesThePeersRead) {
  for (const LotusPeer& peer : kLotusPeers) {
    SCOPED_TRACE(peer.program);
    if (!LotusPeerAvailable(peer)) {
      if (peers_required()) ADD_FAILURE() << peer.program << " is not installed";
      continue;
    }
    for (const char* name : kPublicWorksheets) {
      SCOPED_TRACE(name);
      const std::filesystem::path file = std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / name;
      bool read = false;
      const SheetCells theirs = PeerCells(peer.name, file, read);
      if (!read) {
        ADD_FAILURE() << "the peer could not read it";
        continue;
      }
      const SheetCells ours = OurCells(FileBytes(file));
      for (const auto& [at, cell] : ours) {
        const auto found = theirs.find(at);
        const SheetCell seen = found == theirs.end() ? SheetCell{'n', "0"} : found->second;
        const Difference* d = FindDifference(peer.name, name, at);
        EXPECT_EQ(d != nullptr ? d->theirs : cell, seen) << "row " << at.first << " column " << at.second;
      }
      for (const auto& [at, cell] : theirs) {
        EXPECT_TRUE(ours.count(at)) << "only the peer has row " << at.first << " column " << at.second << ": " << cell;
      }
    }
  }
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST(LotusPeers, AWorksheetWrittenBySheetJsImports) {
  if (run_command("command -v node").exit_code != 0 ||
      !std::filesystem::exists(peers_dir() + "/node_modules/xlsx/package.json")) {
    if (peers_required()) FAIL() << "SheetJS (npm xlsx) is not installed";
    GTEST_SKIP() << "SheetJS (npm xlsx) is not installed (scripts/install-deps.sh --peers)";
  }
  // The third column becomes a date in Fields Adjust.
  ImportRig rig("LB{F10}{Enter}{F10}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}");
  const std::filesystem::path file = rig.data_folder() / "PARTS.WK1";
  ASSERT_EQ(run_command("NODE_PATH=" + test::quoted(peers_dir() + "/node_modules") + " node " + peers_dir() +
                        "/lotus_sheetjs.js write " + test::quoted(file))
                .exit_code,
            0);
  rig.run();
  const DatabaseDump dump = rig.records("PARTS");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"PART C 6.0", "PRICE N 7.2", "BOUGHT D 8.0"}));
  EXPECT_EQ(dump.records,
            (std::vector<std::string>{"bolt     0.2519860101", "nut   1234.5019860704", "washer  -3.00        "}));
}

}  // namespace
}  // namespace kv::test
