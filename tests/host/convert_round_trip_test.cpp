// Every format the command reads and writes gives back what it was given: a database with texts
// (quotes and separators inside, empty ones), numbers with decimals, negative and empty numbers,
// dates and logical values goes out to the format and back into a database, and both databases
// written as delimited ASCII hold the same values. Numbers are compared by value: a worksheet keeps
// the number, not its decimals, and the import gives numbers its default decimal places; an empty
// number comes back as 0, which the import stores for it. A worksheet keeps a date as its day
// number, which comes back as a date when Fields Adjust makes the field a date (--types). The
// dBase II reader and the PFS writer take a text without its leading blanks; a table file's name
// row holds each name cut to its field's width.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/export/export_rig.h"
#include "tests/host/convert_support.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

const std::vector<FieldSpec> kAllTypes = {
    {"TEXT", 'C', 14}, {"AMOUNT", 'N', 9, 2}, {"COUNT", 'N', 4}, {"BORN", 'D', 8}, {"PAID", 'L', 1}};
const std::vector<Row> kAllTypesRows = {
    {"Ann, \"the\" 1st", "1234.56", "12", "19851203", "T"},
    {"", "-0.05", "-7", "        ", "F"},
    {"semi;colon", "", "", "20000229", " "},
    {"   lead blanks", "0.00", "0", "19000101", "Y"},
};

// The cells of a delimited file with the default settings: quoted texts keep their quotes' content.
std::vector<std::vector<std::string>> Cells(const std::string& file) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (quoted) {
      if (c == '"' && i + 1 < file.size() && file[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\n') {
      rows.emplace_back();
    } else if (c != '\r') {
      cell += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool SameValue(std::string a, std::string b) {
  if (a.empty() && std::strtod(b.c_str(), nullptr) == 0 && !b.empty()) a = "0";
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  const bool numbers = !a.empty() && !b.empty() && *end_a == '\0' && *end_b == '\0';
  return numbers ? x == y : a == b;
}

TEST(ConvertRoundTrip, EveryTwoWayFormatGivesBackTheValues) {
  TempDir folder;
  {
    ExportRig maker("");
    maker.Build("TYPES", kAllTypes, kAllTypesRows);
    fs::copy_file(maker.data_file("TYPES.DBF"), folder.path() / "types.dbf");
  }
  const std::vector<std::string> plain = {"--record-separator", "none"};
  auto to_csv = [&](const std::string& dbf, const std::string& csv) {
    std::vector<std::string> args = plain;
    args.insert(args.end(), {"@" + dbf, "@" + csv});
    const ConvertRun run = Convert(folder.path(), args);
    EXPECT_EQ(run.status, 0) << run.err;
  };
  to_csv("types.dbf", "types.csv");
  const auto original = Cells(ReadFile(folder.path() / "types.csv"));
  ASSERT_EQ(original.size(), 5u);
  ASSERT_EQ(original[1][0], "Ann, \"the\" 1st");

  // A table file is read back at the columns its writer gave the fields (dates 10 wide).
  const std::vector<std::string> table_columns = {"--columns", "1:14,15:9,24:4,28:10,38:1"};
  const struct {
    const char* format;
    std::vector<std::string> out;
    std::vector<std::string> back;
  } formats[] = {{"csv", plain, {}}, {"wks", {}, {}},      {"wk1", {}, {}},           {"wrk", {}, {}},
                 {"wr1", {}, {}},    {"dbase2", {}, {}},   {"slk", {}, {}},           {"dif", {}, {}},
                 {"pfs", {}, {}},    {"pellmark", {}, {}}, {"tbl", {}, table_columns}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    std::vector<std::string> out = f.out;
    out.insert(out.end(), {"--to", f.format, "@types.dbf", "@between.file"});
    ConvertRun run = Convert(folder.path(), out);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> back_args = f.back;
    back_args.insert(back_args.end(), {"--from", f.format, "--types", "born=d", "@between.file", "@back.dbf"});
    run = Convert(folder.path(), back_args);
    ASSERT_EQ(run.status, 0) << run.err;
    to_csv("back.dbf", "back.csv");
    const auto back = Cells(ReadFile(folder.path() / "back.csv"));
    ASSERT_EQ(back.size(), original.size());
    for (size_t r = std::string(f.format) == "tbl" ? 1 : 0; r < original.size(); ++r) {
      ASSERT_EQ(back[r].size(), original[r].size()) << "row " << r;
      for (size_t c = 0; c < original[r].size(); ++c) {
        std::string want = original[r][c], got = back[r][c];
        if (r > 0 && c == 0) want = TrimRight(want), got = TrimRight(got);
        if (r > 0 && c == 0 && (std::string(f.format) == "dbase2" || std::string(f.format) == "pfs"))
          want.erase(0, want.find_first_not_of(' '));
        EXPECT_TRUE(SameValue(want, got)) << "row " << r << " column " << c << ": " << want << " / " << got;
      }
    }
    fs::remove(folder.path() / "back.dbf");
  }
}

}  // namespace
}  // namespace kv::test
