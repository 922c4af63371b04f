// The cells of a worksheet as this package's import stores them and as the peer spreadsheet
// programs read them (tests/peers/lotus_cells.py), in one form so that the two can be compared.
//
// A cell is (row, column) -> kind and value: 'n' a number, 'd' a date (YYYYMMDD), 't' a text. Our
// side takes each cell through the import's value rules: a text cell as a character field stores
// it; a number as a numeric field stores it (a NUMBER the programs cannot hold, such as 0, gives 0);
// a number whose format byte is a date format as a date field stores it. Numbers compare within a
// relative 1e-9 or half a unit of the last decimal the peer wrote, dates and texts exactly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "formats/lotus_passes.h"
#include "formats/lotus_reader.h"
#include "tests/engine/peer_support.h"

namespace kv::test {

struct SheetCell {
  char kind = 't';
  std::string value;
  bool operator==(const SheetCell& other) const;
};

using SheetCells = std::map<std::pair<uint32_t, uint32_t>, SheetCell>;

// Half a unit of the last decimal a number text shows (LibreOffice writes at most 8 or so), 0 for
// a text in exponent form.
inline double LastDigitHalf(const std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos || text.find_first_of("eE") != std::string::npos) return 0;
  return 0.5 * std::pow(10.0, -static_cast<double>(text.size() - point - 1));
}

inline bool SheetCell::operator==(const SheetCell& other) const {
  if (kind != other.kind) return false;
  if (kind != 'n' || value == other.value) return value == other.value;
  const double a = std::stod(value), b = std::stod(other.value);
  const double tolerance = std::fmax(1e-9 * std::fmax(1.0, std::fabs(a)), LastDigitHalf(other.value));
  return std::fabs(a - b) <= tolerance * (1 + 1e-12);
}

inline std::ostream& operator<<(std::ostream& out, const SheetCell& c) { return out << c.kind << ":" << c.value; }

// Date formats of the format byte: special kind 7 with the sub-kinds D1..D5.
inline bool IsDateFormat(uint8_t format) {
  const int kind = (format >> 4) & 7, sub = format & 15;
  return kind == 7 && (sub == 2 || sub == 3 || sub == 4 || sub == 9 || sub == 10);
}

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

inline SheetCells OurCells(const std::string& bytes) {
  SheetCells cells;
  formats::MemorySource source(bytes);
  formats::LotusRecordReader reader(source);
  formats::LotusRecord record;
  formats::LotusCell cell;
  const formats::LotusColumn text{'C', 254, 0}, number{'N', 40, 14}, date{'D', 8, 0};
  while (reader.Next(record)) {
    if (!formats::IsLotusCell(record.type) || !formats::DecodeCell(record, cell)) continue;
    const std::pair<uint32_t, uint32_t> at{cell.row, cell.column};
    if (cell.is_text()) {
      const std::string value = formats::LotusValueText(cell, &text, false, 1990);
      if (value.empty()) {
        cells.erase(at);
      } else {
        cells[at] = {'t', Escaped(value)};
      }
    } else if (IsDateFormat(cell.format)) {
      cells[at] = {'d', formats::LotusValueText(cell, &date, false, 1990)};
    } else {
      const std::string value = formats::LotusValueText(cell, &number, false, 1990);
      cells[at] = {'n', value.empty() ? "0" : value};
    }
  }
  EXPECT_EQ(reader.Fault(), formats::LotusFault::kNone);
  return cells;
}

inline std::string PeerScript() { return peers_dir() + "/lotus_cells.py"; }

// What `peer` (soffice, gnumeric, sheetjs) reads; `read` false when it could not read the file.
inline SheetCells PeerCells(const std::string& peer, const std::filesystem::path& file, bool& read) {
  const RunResult r = run_command(PeerScript() + " " + peer + " " + quoted(file));
  read = r.exit_code == 0;
  SheetCells cells;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string row, column, kind, value;
    std::getline(fields, row, '\t');
    std::getline(fields, column, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, value);
    cells[{static_cast<uint32_t>(std::stoul(row)), static_cast<uint32_t>(std::stoul(column))}] = {kind[0], value};
  }
  return cells;
}

struct LotusPeer {
  const char* name;     // the argument of lotus_cells.py
  const char* program;  // for messages
  const char* available;
};

inline const LotusPeer kLotusPeers[] = {
    {"soffice", "LibreOffice (soffice)", "command -v soffice"},
    {"gnumeric", "Gnumeric (ssconvert)", "command -v ssconvert"},
    {"sheetjs", "SheetJS (npm xlsx)", nullptr},
};

inline bool LotusPeerAvailable(const LotusPeer& peer) {
  if (peer.available != nullptr) return run_command(peer.available).exit_code == 0;
  return run_command("command -v node").exit_code == 0 &&
         std::filesystem::exists(peers_dir() + "/node_modules/xlsx/package.json");
}

}  // namespace kv::test
