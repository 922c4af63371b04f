// Table files and LibreOffice Calc, both ways (tests/peers/table_soffice.py):
//   Calc writes   a CSV book turned into Calc's fixed-width text (LF line ends, numbers right-aligned,
//                 columns that run together when a value fills its column); read here with the
//                 columns a user takes from its name line.
//   Calc reads    a table file written here, read by Calc as fixed columns at the starts of its
//                 names, every column as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/table_columns.h"
#include "formats/table_reader.h"
#include "formats/table_writer.h"
#include "tests/engine/peer_support.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

using formats::TableColumn;
using Rows = std::vector<std::vector<std::string>>;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string script() { return peers_dir() + "/table_soffice.py"; }

// Columns that start where the names of the name line start, each reaching to the next one.
std::vector<TableColumn> columns_of_names(const std::string& line) {
  std::vector<TableColumn> columns;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) columns.push_back({static_cast<int>(i) + 1, 1});
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    const int end = i + 1 < columns.size() ? columns[i + 1].start : formats::kMaxTableInputWidth;
    columns[i].width = end - columns[i].start;
  }
  return columns;
}

TEST(TablePeer, FixedWidthTextOfLibreOfficeIsReadAtTheColumnsOfItsNames) {
  KV_REQUIRE_PEER(Peer::kLibreOffice);
  TempDir work;
  std::ofstream(work.path() / "book.csv") << "NAME,CITY,AMOUNT,COUNT\n"
                                             "\"Smith, J\",Boston,12.5,3\n"
                                             "Plain,Oslo,1234.567,0\n"
                                             "Jones,Paris,-3.25,10\n";
  ASSERT_EQ(
      run_command(script() + " write " + quoted(work.path() / "book.csv") + " " + quoted(work.path() / "book.txt"))
          .exit_code,
      0);
  const std::string bytes = file_text(work.path() / "book.txt");
  formats::MemorySource source(bytes);
  formats::TableReader reader(source, {true, 80, true, 0});
  std::string line;
  ASSERT_TRUE(reader.ReadNameLine(line));
  const std::vector<TableColumn> columns = columns_of_names(line);
  EXPECT_EQ(formats::TableFieldNames(line, columns), (std::vector<std::string>{"NAME", "CITY", "AMOUNT", "COUNT"}));
  Rows rows;
  while (reader.NextLine(line)) {
    std::vector<std::string> fields = formats::TableFieldNames(line, columns);  // trimmed texts
    rows.push_back(fields);
  }
  EXPECT_EQ(rows, (Rows{{"Smith, J", "Boston", "12.5", "3"},
                        {"Plain", "Oslo", "1234.567", "0"},
                        {"Jones", "Paris", "-3.25", "10"}}))
      << bytes;
}

TEST(TablePeer, LibreOfficeReadsTheColumnsOfTablesWrittenHere) {
  KV_REQUIRE_PEER(Peer::kLibreOffice);
  TempDir work;
  std::string bytes;
  formats::TableWriter writer(
      {1, true}, {{"NAME", 'C', 8}, {"CITY", 'C', 6}, {"AMOUNT", 'N', 8}, {"BORN", 'D', 8}, {"OK", 'L', 1}},
      [&bytes](std::string_view b) { bytes.append(b); });
  writer.WriteNameLine();
  const std::vector<std::vector<std::string_view>> records = {
      {"Smith, J", "Boston", "   12.50", "12-31-1999", "T"},
      {"Plain   ", "Oslo  ", " 1234.57", "01-01-1900", " "},
  };
  for (const auto& r : records) writer.WriteRecord(r);
  std::ofstream(work.path() / "TABLE.TBL", std::ios::binary) << bytes;
  // NAME at 1, CITY at 10, AMOUNT at 17, BORN at 26, OK at 37 (widths 8, 6, 8, 10, 1, one blank between).
  const RunResult read = run_command(script() + " read " + quoted(work.path() / "TABLE.TBL") + " 1,10,17,26,37");
  ASSERT_EQ(read.exit_code, 0);
  EXPECT_EQ(read.output,
            "\"NAME\",\"CITY\",\"AMOUNT\",\"BORN\",\"OK\"\n"
            "\"Smith, J\",\"Boston\",\"   12.50\",\"12-31-1999\",\"T\"\n"
            "\"Plain\",\"Oslo\",\" 1234.57\",\"01-01-1900\",\n");
}

}  // namespace
}  // namespace kv::test
