// Other programs and our exports: the public indexes written by a DOS program deliver the records
// in the order the Perl module XBase::Index walks them, and the delimited files we write are read by
// LibreOffice and Gnumeric with the values that were exported.
#include <gtest/gtest.h>

#include <regex>

#include "tests/engine/peer_support.h"
#include "tests/export/export_samples.h"

namespace kv::test {
namespace {

#define KV_REQUIRE_COMMAND(check, name)                                              \
  do {                                                                               \
    if (run_command(check).exit_code != 0) {                                         \
      if (peers_required()) FAIL() << name << " is not installed";                   \
      GTEST_SKIP() << name << " is not installed (scripts/install-deps.sh --peers)"; \
    }                                                                                \
  } while (0)

std::filesystem::path PublicFixture(const std::string& name) {
  return std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "incubus__DBD-XBase" / "t" / name;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The lines of an export of the fixture database `base` (copied in as NAME), by the index or by
// record numbers, without the name line.
std::vector<std::string> ExportPublic(const std::string& base, const std::string& name, int primary,
                                      const std::string& direction_keys = "") {
  ExportRig rig("C{Enter}" + direction_keys + "{F10}{F3}{F10}{Down}{Down}N{F10}{Enter}");
  for (const char* extension : {".dbf", ".ndx"}) {
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::filesystem::path copy = rig.data_file(name + upper);
    std::filesystem::copy_file(PublicFixture(base + extension), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }
  rig.Open(name, {name}, primary);
  rig.Run();
  EXPECT_EQ(rig.main_menu_starts, 1) << base;
  return SplitLines(rig.Output(name + ".ASC"));
}

// Record numbers in the order XBase::Index walks the index file.
std::vector<int> PeerOrder(const std::filesystem::path& ndx) {
  const RunResult r = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(ndx));
  EXPECT_EQ(r.exit_code, 0) << ndx;
  std::vector<int> records;
  const std::vector<std::string> lines = SplitLines(r.output);
  for (size_t i = 1; i < lines.size(); ++i) records.push_back(std::stoi(lines[i].substr(lines[i].find('\t') + 1)));
  return records;
}

TEST(ExportPeers, PublicDosIndexesDeliverTheRecordsInTheirOrder) {
  KV_REQUIRE_COMMAND("perl -MXBase::Index -e 1", "XBase::Index (libdbd-xbase-perl)");
  for (const char* base : {"ndx-char", "ndx-date", "ndx-num"}) {
    const std::vector<int> order = PeerOrder(PublicFixture(std::string(base) + ".ndx"));
    const std::vector<std::string> by_record = ExportPublic(base, "PUBLIC", 0);
    const std::vector<std::string> by_index = ExportPublic(base, "PUBLIC", 1);
    const std::vector<std::string> backwards = ExportPublic(base, "PUBLIC", 1, "{Enter}R");
    ASSERT_EQ(by_record.size(), order.size()) << base;  // every record is in the index once
    EXPECT_NE(by_index, by_record) << base;             // and the index order is not the file's
    std::vector<std::string> expected;
    for (int record : order) expected.push_back(by_record.at(static_cast<size_t>(record - 1)));
    EXPECT_EQ(by_index, expected) << base;
    EXPECT_EQ(backwards, std::vector<std::string>(expected.rbegin(), expected.rend())) << base;
  }
}

// The cells of a CSV text as both spreadsheets write it (quotes doubled inside quoted cells).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : SplitLines(text)) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
    while (cells.size() > 1 && cells.back().empty()) cells.pop_back();
    rows.push_back(cells);
  }
  return rows;
}

// Gnumeric writes the dates it recognises as YYYY/MM/DD.
std::string AsExported(const std::string& cell) {
  static const std::regex iso(R"((\d{4})/(\d{2})/(\d{2}))");
  std::smatch m;
  if (std::regex_match(cell, m, iso)) return m[2].str() + "-" + m[3].str() + "-" + m[1].str();
  return cell;
}

TEST(ExportPeers, SpreadsheetsReadTheExportedValues) {
  const std::vector<Row> rows = {{"Ann Lee", "Oslo", "21.5", "19860101", "T"},
                                 {"5\" disk", "Rome, IT", "-3.2", "19991231", "F"},
                                 {"O'Neil", "", "0.0", "20000229", "T"}};
  const std::vector<std::vector<std::string>> expected = {{"NAME", "CITY", "AGE", "BORN", "PAID"},
                                                          {"Ann Lee", "Oslo", "21.5", "01-01-1986", "T"},
                                                          {"5\" disk", "Rome, IT", "-3.2", "12-31-1999", "F"},
                                                          {"O'Neil", "", "0", "02-29-2000", "T"}};
  ExportRig rig(kDefaultExport);
  rig.Build("PEOPLE", kPeople, rows);
  rig.Open("PEOPLE");
  rig.Run();
  const std::filesystem::path csv = rig.data_file("PEOPLE.csv");
  std::filesystem::copy_file(rig.data_file("PEOPLE.ASC"), csv);
  for (const PeerCsv& p : spreadsheet_csv_of(csv, rig.data_file("OUT"))) {
    ASSERT_EQ(p.exit_code, 0) << p.peer;
    const std::string& text = p.text;
    std::vector<std::vector<std::string>> cells = ParseCsv(text);
    for (auto& row : cells) {
      for (auto& cell : row) cell = AsExported(cell);
    }
    EXPECT_EQ(cells, expected) << p.peer << ":\n" << text;
  }
}

}  // namespace
}  // namespace kv::test
