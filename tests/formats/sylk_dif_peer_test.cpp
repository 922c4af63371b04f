// SYLK and DIF files both ways between the codecs and the spreadsheet programs installed as peers.
//
// Reading: one workbook (tests/peers/sylk_dif_book.js) saved as SYLK and DIF by SheetJS, LibreOffice
// and Gnumeric, read by the codecs. Each writer has its quirks, stated per case below:
//   SheetJS      SYLK: drops the double quotes of texts; writes the empty text. DIF: swaps the counts
//                of VECTORS and TUPLES; writes the empty text as the formula ="".
//   LibreOffice  SYLK: no bounds record, LF line ends; leaves the empty text out. DIF: doubles quotes.
//   Gnumeric     SYLK: format records before the cells. DIF: rounds 1234.567 to 1234.57; writes quotes
//                as they are, so two in a row read back as one.
// Writing: the codecs write the same table; LibreOffice and Gnumeric turn the files into CSV, which
// must hold the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "formats/delimited_reader.h"
#include "formats/dif_reader.h"
#include "formats/dif_writer.h"
#include "formats/sylk_reader.h"
#include "formats/sylk_writer.h"
#include "tests/engine/peer_support.h"
#include "tests/support/fuzz_inputs.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::filesystem::path node_modules() { return std::filesystem::path(peers_dir()) / "node_modules"; }

std::string text_of(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = file_bytes(file);
  return {bytes.begin(), bytes.end()};
}

// The cells of a SYLK file as rows, empty cells as empty texts.
Rows sylk_rows(const std::string& bytes) {
  formats::MemorySource source(bytes);
  const formats::SylkBounds bounds = formats::ReadSylkBounds(source);
  source.rewind();
  formats::SylkCellReader reader(source, {bounds.columns, bounds.rows, 0});
  Rows rows(bounds.rows, std::vector<std::string>(bounds.columns));
  while (!reader.at_end()) {
    const formats::SylkLine& line = reader.next_line();
    if (line.end_record) break;
    if (line.cell.kind == formats::SylkValue::kNumber || line.cell.kind == formats::SylkValue::kText)
      rows[line.cell.row - 1][line.cell.column - 1] = line.cell.value;
  }
  return rows;
}

// The tuples of a DIF file as rows: numbers by their value, strings by their text.
Rows dif_rows(const std::string& bytes, formats::DifHeader& header) {
  formats::MemorySource source(bytes);
  formats::DifReader reader(source);
  EXPECT_EQ(reader.ReadHeader(header), 0);
  Rows rows;
  std::vector<formats::DifItem> items;
  while (reader.NextTuple(items) == formats::DifTupleStart::kTuple) {
    rows.emplace_back();
    for (const formats::DifItem& i : items) rows.back().push_back(i.type == 0 ? i.number : i.text);
  }
  EXPECT_EQ(reader.last_text(), "EOD");
  return rows;
}

Rows csv_rows(const std::filesystem::path& file) {
  Rows rows;
  const std::string text = text_of(file);
  formats::MemorySource source(text);
  formats::TextLineReader lines(source);
  std::vector<formats::DelimitedField> fields;
  while (!lines.at_end()) {
    formats::split_line(lines.ReadTextLine(), ",", fields);
    rows.emplace_back();
    for (const formats::DelimitedField& f : fields) rows.back().push_back(f.text);
    rows.back().resize(3);
  }
  return rows;
}

struct Converter {
  const char* name;
  const char* available;
  // Converts FOLDER/IN to FOLDER/OUT (the extension of OUT names the format).
  std::string (*command)(const std::filesystem::path& folder, const std::string& in, const std::string& out);
};

std::string libreoffice(const std::filesystem::path& folder, const std::string& in, const std::string& out) {
  const std::string ext = std::filesystem::path(out).extension().string().substr(1);
  const std::string filter =
      ext == "csv" ? "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false'" : ext;
  const std::string stem = std::filesystem::path(in).stem().string();
  return "cd " + test::quoted(folder) + " && soffice -env:UserInstallation=file://" + folder.string() +
         "/profile --headless --convert-to " + filter + " --outdir lo " + test::quoted(in) + " >/dev/null && mv lo/" +
         stem + "." + ext + " " + test::quoted(out);
}

std::string gnumeric(const std::filesystem::path& folder, const std::string& in, const std::string& out) {
  return "cd " + test::quoted(folder) + " && ssconvert " + test::quoted(in) + " " + test::quoted(out) + " >/dev/null";
}

const Converter kConverters[] = {
    {"LibreOffice (soffice)", "command -v soffice", libreoffice},
    {"Gnumeric (ssconvert)", "command -v ssconvert", gnumeric},
};

bool available(const Converter& c) {
  if (run_command(c.available).exit_code == 0) return true;
  if (peers_required()) ADD_FAILURE() << c.name << " is not installed";
  return false;
}

const Rows kBook = {
    {"Name", "Note", "Amount"}, {"Smith, J", "a;b", "12.5"}, {"Say \"hi\"", "x\"\"y", "-3.25"},
    {"Plain", "", "1234.567"},  {"Last", "\"q\"", "0.1"},
};

class PeerSylkDif : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(node_modules() / "xlsx/package.json")) {
      if (peers_required()) FAIL() << "SheetJS (npm xlsx) is not installed";
      GTEST_SKIP() << "SheetJS (npm xlsx) is not installed (scripts/install-deps.sh --peers)";
    }
    const std::filesystem::path script = std::filesystem::path(peers_dir()) / "sylk_dif_book.js";
    ASSERT_EQ(run_command("NODE_PATH=" + test::quoted(node_modules()) + " node " + test::quoted(script) + " " +
                          test::quoted(dir_.path()))
                  .exit_code,
              0);
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

TEST_F(PeerSylkDif, SylkFilesOfEachWriterAreReadWithTheirValues) {
  Rows sheetjs = kBook;
  sheetjs[2][0] = "Say hi";  // SheetJS drops the double quotes of texts
  sheetjs[2][1] = "xy";
  sheetjs[4][1] = "q";
  EXPECT_EQ(sylk_rows(text_of(dir() / "sheetjs.slk")), sheetjs);
  for (const Converter& c : kConverters) {
    SCOPED_TRACE(c.name);
    if (!available(c)) continue;
    ASSERT_EQ(run_command(c.command(dir(), "book.xlsx", "peer.slk")).exit_code, 0);
    const std::string file = text_of(dir() / "peer.slk");
    formats::MemorySource source(file);
    // LibreOffice writes no bounds record: the bounds are the largest cell's.
    EXPECT_EQ(formats::ReadSylkBounds(source).from_bounds_record, std::string(c.name).starts_with("Gnumeric"));
    EXPECT_EQ(sylk_rows(file), kBook);
  }
}

TEST_F(PeerSylkDif, DifFilesOfEachWriterAreReadWithTheirValues) {
  formats::DifHeader h;
  Rows book = kBook;
  book[4][2] = ".1";  // numbers as the run time writes them
  Rows sheetjs = book;
  sheetjs[3][1] = "=\"\"";  // the empty text as a formula
  EXPECT_EQ(dif_rows(text_of(dir() / "sheetjs.dif"), h), sheetjs);
  EXPECT_EQ(h.vectors, 5) << "SheetJS writes the number of tuples under VECTORS";
  EXPECT_EQ(h.tuples, 3);
  for (const Converter& c : kConverters) {
    SCOPED_TRACE(c.name);
    if (!available(c)) continue;
    ASSERT_EQ(run_command(c.command(dir(), "book.xlsx", "peer.dif")).exit_code, 0);
    Rows expected = book;
    if (std::string(c.name).starts_with("Gnumeric")) {
      expected[3][2] = "1234.57";  // Gnumeric rounds
      expected[2][1] = "x\"y";     // and writes two quotes in a row as they are
    }
    EXPECT_EQ(dif_rows(text_of(dir() / "peer.dif"), h), expected);
    EXPECT_EQ(h.vectors, 3);
    EXPECT_EQ(h.tuples, 5);
  }
}

// The table as this program exports it: a character, a character and a numeric field.
void write_ours(const std::filesystem::path& folder) {
  const std::string numbers[] = {"", "   12.500", "   -3.250", " 1234.567", "    0.100"};
  std::string slk;
  formats::SylkWriter sylk([&slk](std::string_view b) { slk += b; });
  const formats::SylkColumn columns[] = {{"Name", 10}, {"Note", 10}, {"Amount", 9}};
  sylk.WriteHeader("BOOK", columns, 4);
  std::string dif;
  formats::DifWriter difw([&dif](std::string_view b) { dif += b; });
  difw.WriteHeader(3, 4);
  const std::string_view names[] = {"Name", "Note", "Amount"};
  difw.WriteNames(names);
  for (size_t r = 1; r < kBook.size(); ++r) {
    const formats::SylkField fields[] = {{'C', kBook[r][0]}, {'C', kBook[r][1]}, {'N', numbers[r]}};
    sylk.WriteRecord(fields);
    difw.WriteRecord(fields);
  }
  sylk.WriteTrailer();
  difw.WriteEnd();
  std::ofstream(folder / "ours.slk", std::ios::binary) << slk;
  std::ofstream(folder / "ours.dif", std::ios::binary) << dif;
}

TEST_F(PeerSylkDif, FilesWeWriteAreReadBackWithTheSameValues) {
  write_ours(dir());
  for (const Converter& c : kConverters) {
    SCOPED_TRACE(c.name);
    if (!available(c)) continue;
    ASSERT_EQ(run_command(c.command(dir(), "ours.slk", "from_slk.csv")).exit_code, 0);
    EXPECT_EQ(csv_rows(dir() / "from_slk.csv"), kBook);
    ASSERT_EQ(run_command(c.command(dir(), "ours.dif", "from_dif.csv")).exit_code, 0);
    Rows expected = kBook;
    // Two quotes in a row cannot be written so that both read them: a doubled quote is one quote to
    // LibreOffice, and Gnumeric takes the string line as it stands between its outer quotes.
    if (std::string(c.name).starts_with("Gnumeric")) expected[2][1] = "x\"\"\"\"y";
    EXPECT_EQ(csv_rows(dir() / "from_dif.csv"), expected);
  }
}

}  // namespace
}  // namespace kv::test
