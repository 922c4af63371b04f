// Writing table files: an optional line of field names, then one line per record, every field in a
// column as wide as the field, each line ended by CR LF.
//
// Column width w: the field width, or 10 for a "D" field (its value is written as month,
// separator, day, separator, four-digit year).
//
//   name line    for every field: its name padded with blanks or cut to w + spacing characters;
//                the line keeps its trailing blanks, the spacing after the last name included
//   record line  for every field: its value, then `spacing` blanks, except after the last field
//
// Values come as the export hands them ("C" padded to the width, "N" right-aligned as stored, "D"
// already formatted, "L" one character). Every value is written padded with blanks or cut to w, so
// a line always has its fields at the columns the name line announces; the values that had to be
// cut are counted.
//
// Example, spacing 1, an "N" field AMOUNT of width 8 and a "C" field CITY of width 5:
//   "AMOUNT   CITY  " CR LF      (9 + 6 = 15 characters)
//   "   12.50 Oslo " CR LF       (8 + 1 + 5 = 14 characters)
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/delimited_writer.h"

namespace kv::formats {

inline constexpr int kTableDateWidth = 10;
inline constexpr int kMaxTableSpacing = 99;

struct TableExportSettings {
  int spacing = 0;  // blanks between fields, 0..99
  bool output_field_names = true;
};

struct TableOutputField {
  std::string name;
  char type = 'C';
  int width = 10;  // the field width of the database
};

// The column a field takes in a table file.
int TableColumnWidth(char type, int field_width);

class TableWriter {
 public:
  TableWriter(const TableExportSettings& settings, std::vector<TableOutputField> fields, ByteSink sink);

  void WriteNameLine();
  // One value per field, in the order of the fields; missing values are written blank.
  void WriteRecord(std::span<const std::string_view> values);

  size_t CutValues() const { return cut_values_; }

 private:
  void AppendFitted(std::string_view text, size_t width);
  void EndLine();

  size_t spacing_;
  std::vector<TableOutputField> fields_;
  std::vector<size_t> widths_;
  ByteSink sink_;
  std::string line_;
  size_t cut_values_ = 0;
};

}  // namespace kv::formats
