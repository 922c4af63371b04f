// Table and Multimate benchmark, on the codecs (formats/table_*, formats/multimate_writer): 65,535
// records of ten fields are written as a table file with a line of names (spacing 1), the file is
// read back row by row and cut into its fields, and a Multimate document of the largest size its
// record tables describe (254 records) is written; the rows per second of each are printed. Beside
// them, the time LibreOffice (soffice --headless) takes to turn a CSV of the same records into its
// fixed-width text, for scale. The engine and the screens are not in these figures (import_bench
// and export_bench measure them for the programs). Nothing is checked; the figures are printed.
//
//   build/bench/table_bench [RECORDS [--no-peers]]      default 65535, with LibreOffice
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/multimate_writer.h"
#include "formats/table_columns.h"
#include "formats/table_reader.h"
#include "formats/table_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Values = std::vector<std::string>;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The ten fields of the other benchmarks: texts, numbers, a date, a flag.
const std::vector<kv::formats::TableOutputField> kFields = {
    {"NAME", 'C', 20}, {"STREET", 'C', 25}, {"CITY", 'C', 15},  {"ZIP", 'C', 5},  {"AMOUNT", 'N', 10},
    {"COUNT", 'N', 6}, {"SINCE", 'D', 8},   {"ACTIVE", 'L', 1}, {"CODE", 'C', 8}, {"NOTE", 'C', 2}};

Values record_values(uint32_t n) {
  char amount[32], count[16], date[16];
  std::snprintf(amount, sizeof amount, "%10.2f", n * 0.75);
  std::snprintf(count, sizeof count, "%6u", n % 1000);
  std::snprintf(date, sizeof date, "%02u-%02u-%04u", 1 + n % 12, 1 + n % 28, 1950 + n % 70);
  char zip[8];
  std::snprintf(zip, sizeof zip, "%05u", n % 100000);
  return {"Name " + std::to_string(n % 977),
          "Street " + std::to_string(n),
          "Springfield",
          zip,
          amount,
          count,
          date,
          n % 2 ? "T" : "F",
          "CODE",
          "NB"};
}

std::string csv_of(uint32_t records) {
  std::string csv = "NAME,STREET,CITY,ZIP,AMOUNT,COUNT,SINCE,ACTIVE,CODE,NOTE\n";
  for (uint32_t n = 1; n <= records; ++n) {
    const Values v = record_values(n);
    for (size_t i = 0; i < v.size(); ++i) csv += (i ? "," : "") + v[i];
    csv += '\n';
  }
  return csv;
}

void print_row(const char* what, uint32_t rows, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-52s %10s %12s  %s\n", what, "-", "-", note.c_str());
    return;
  }
  std::printf("%-52s %10.3f %12.0f  %s\n", what, seconds, rows / seconds, note.c_str());
}

std::string write_table(uint32_t records, double& seconds) {
  std::vector<Values> rows;
  rows.reserve(records);
  for (uint32_t n = 1; n <= records; ++n) rows.push_back(record_values(n));
  std::string out;
  const auto start = Clock::now();
  kv::formats::TableWriter writer({1, true}, kFields, [&out](std::string_view b) { out.append(b); });
  writer.WriteNameLine();
  std::vector<std::string_view> views;
  for (const Values& r : rows) {
    views.assign(r.begin(), r.end());
    writer.WriteRecord(views);
  }
  seconds = seconds_since(start);
  return out;
}

size_t read_table(const std::string& bytes, double& seconds) {
  std::vector<kv::formats::TableColumn> columns;
  for (const auto& f : kFields) columns.push_back({1, kv::formats::TableColumnWidth(f.type, f.width)});
  kv::formats::RetabFields(columns, 1, 1);
  const auto start = Clock::now();
  kv::formats::MemorySource source(bytes);
  kv::formats::TableLayout layout{true, 80, true, kv::formats::LastColumnRead(columns)};
  kv::formats::TableReader reader(source, layout);
  std::string line;
  std::vector<std::string> fields;
  size_t rows = 0, characters = 0;
  while (reader.NextLine(line)) {
    kv::formats::SplitTableLine(line, columns, fields);
    characters += fields[0].size();
    ++rows;
  }
  seconds = seconds_since(start);
  return characters > 0 ? rows : 0;
}

double write_multimate(uint32_t records, size_t& bytes) {
  kv::formats::MultimateDocument d;
  d.database_name = "BENCH";
  d.database_field_count = 10;
  d.record_count = static_cast<int>(records);
  for (const auto& f : kFields) d.fields.push_back({f.name, f.type, f.width});
  std::vector<Values> rows;
  for (uint32_t n = 1; n <= records; ++n) rows.push_back(record_values(n));
  std::string out;
  const auto start = Clock::now();
  kv::formats::MultimateWriter writer(d, [&out](std::string_view b) { out.append(b); });
  writer.WriteHeader();
  std::vector<std::string_view> views;
  for (const Values& r : rows) {
    views.assign(r.begin(), r.end());
    writer.WriteRecord(views);
  }
  const double seconds = seconds_since(start);
  bytes = out.size();
  return seconds;
}

double libreoffice_fixed_width(uint32_t records, uintmax_t& bytes) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) return -2;
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-table-bench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  std::ofstream(folder / "bench.csv", std::ios::binary) << csv_of(records);
  const std::string command = "cd '" + folder.string() + "' && soffice -env:UserInstallation=file://" +
                              folder.string() +
                              "/profile --headless --convert-to 'txt:Text - txt - csv (StarCalc):FIX,34,76,1,,0,false,"
                              "true,false,false' --outdir out bench.csv >/dev/null 2>&1";
  const auto start = Clock::now();
  const int code = std::system(command.c_str());
  const double seconds = seconds_since(start);
  bytes = std::filesystem::exists(folder / "out/bench.txt") ? std::filesystem::file_size(folder / "out/bench.txt") : 0;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code == 0 && bytes > 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  const bool peers = !(argc > 2 && std::string(argv[2]) == "--no-peers");
  std::printf("Table files of %u records of 10 fields; a Multimate document of %d records\n", records,
              kv::formats::MultimateRecordLimit(1));
  std::printf("%-52s %10s %12s\n", "", "seconds", "rows/second");
  double write_seconds = 0, read_seconds = 0;
  const std::string table = write_table(records, write_seconds);
  print_row("table writer: name line and records, spacing 1", records, write_seconds,
            std::to_string(table.size()) + " bytes");
  const size_t read = read_table(table, read_seconds);
  print_row("table reader: rows read and cut into fields", records, read_seconds, std::to_string(read) + " rows");
  print_row("table writer and reader together", records, write_seconds + read_seconds);
  size_t document = 0;
  const uint32_t pages = static_cast<uint32_t>(kv::formats::MultimateRecordLimit(1));
  const double multimate = write_multimate(pages, document);
  print_row("Multimate writer: header, tables and pages", pages, multimate, std::to_string(document) + " bytes");
  if (peers) {
    uintmax_t bytes = 0;
    const double lo = libreoffice_fixed_width(records, bytes);
    print_row("LibreOffice: CSV to fixed-width text", records, lo < -1 ? -1 : lo,
              lo < -1 ? "not installed" : std::to_string(bytes) + " bytes");
  }
  return 0;
}
