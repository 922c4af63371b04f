// Table and Multimate benchmark. On the codecs (formats/table_*, formats/multimate_writer): 65,535
// records of ten fields are written as a table file with a line of names (spacing 1), the file is
// read back row by row and cut into its fields, and a Multimate document of the largest size its
// record tables describe (254 records) is written. Through the programs on the headless front end,
// with the keys a user would type: KVEXPORT writes the same records of a database as a table file
// and KVIMPORT reads that file back into a new database (ten columns typed on Input Fields
// Adjustments). The rows per second of each are printed; beside them, the time LibreOffice
// (soffice --headless) takes to turn a CSV of the same records into its fixed-width text, for
// scale. Nothing is checked; the figures are printed.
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

#include "bench/bench_pc.h"
#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "formats/multimate_writer.h"
#include "formats/table_columns.h"
#include "formats/table_reader.h"
#include "formats/table_writer.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using kv::bench::seconds_since;

using Clock = std::chrono::steady_clock;
using Values = std::vector<std::string>;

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

// The export: letter T, the proposed name, the whole range, every field, spacing 1, the end screen.
constexpr const char* kExportKeys = "T{Enter}{F10}{F3}{F10}1{F10}{Enter}";

// The import: letter T, the file list, names, 10 fields, spacing 1; the ten widths, re-tabbed from
// row 1; Fields Adjust and the database name as they come; the end screen.
std::string import_keys() {
  std::string keys = "T{F10}{Enter}{Enter}10{Enter}{Enter}{Enter}1{F10}";
  for (const auto& f : kFields) {
    keys += "{Tab}" + std::to_string(kv::formats::TableColumnWidth(f.type, f.width));
    keys += &f == &kFields.back() ? "{Ctrl-PgUp}" : "{Enter}";
  }
  return keys + "{F2}{F10}{F10}{Enter}{Enter}";
}

// A value in its stored form: "C" padded, "N" right-aligned, "D" as YYYYMMDD, "L" one letter.
std::string stored_record(uint32_t n) {
  const Values v = record_values(n);
  std::string record;
  for (size_t i = 0; i < kFields.size(); ++i) {
    std::string value = v[i];
    if (kFields[i].type == 'D') value = value.substr(6, 4) + value.substr(0, 2) + value.substr(3, 2);
    value.resize(static_cast<size_t>(kFields[i].width), ' ');
    record += value;
  }
  return record;
}

// A PC whose drive C: is a fresh folder with the engine resident and the database SOURCE in C:\;
// KVEXPORT writes C:\SOURCE.TBL, KVIMPORT reads a copy of it, C:\IMP\BENCH.TBL, into C:\IMP\BENCH.DBF.
class ProgramsBench {
 public:
  explicit ProgramsBench(uint32_t records)
      : records_(records), box_("table"), pc_(&box_.pc()), shared_(&box_.shared()) {
    std::filesystem::create_directories(box_.folder() / "IMP");
    kv::client::far_allocate(*pc_, shared_->buffer_segment, 4096);
    kv::client::far_allocate(*pc_, shared_->record_buffer_segment[0], 4096);
  }

  void build() {
    using namespace kv::client;
    uint16_t table = 0;
    far_allocate(*pc_, table, static_cast<uint32_t>(14 * kFields.size()));
    kv::common::SharedBlock& b = *shared_;
    for (size_t i = 0; i < kFields.size(); ++i) {
      const auto& f = kFields[i];
      const char decimals = f.name == "AMOUNT" ? 2 : 0;
      copy_padded_to_far(*pc_, table, static_cast<uint16_t>(14 * i), f.name, 11, '\0');
      copy_to_far(*pc_, table, static_cast<uint16_t>(14 * i + 11),
                  std::string{f.type, static_cast<char>(f.width), decimals});
      b.field_name[i + 1] = f.name;
      b.field_type[i + 1] = f.type;
      b.field_length[i + 1] = static_cast<int16_t>(f.width);
      b.field_decimals[i + 1] = decimals;
      b.record_length = static_cast<int16_t>(b.record_length + f.width);
    }
    int16_t s = 0;
    CreateDataFile(*pc_, s, 0, "C:\\SOURCE.DBF", table, static_cast<int16_t>(kFields.size()));
    SetRecordBuffer(*pc_, s, 0, b.record_buffer_segment[0]);
    OpenDataFile(*pc_, s, 0, "C:\\SOURCE.DBF");
    for (uint32_t n = 1; n <= records_; ++n) {
      copy_to_far(*pc_, b.record_buffer_segment[0], 0, stored_record(n));
      InsertRecord(*pc_, s, 0, static_cast<uint16_t>(n));
    }
    FlushDataFile(*pc_, s, 0);
    b.field_count = static_cast<int16_t>(kFields.size());
    b.record_count = static_cast<uint16_t>(records_);
    b.database_name = "SOURCE";
    b.record_number = 1;
  }

  double run(const std::string& program, const std::string& keys) { return box_.run(program, keys); }

  // The export, then the import of what it wrote; the seconds of each, the file and the records.
  void export_and_import(double& out, double& in, uintmax_t& bytes, uint16_t& imported) {
    out = run("KVEXPORT", kExportKeys);
    const std::filesystem::path table = box_.folder() / "SOURCE.TBL";
    bytes = std::filesystem::exists(table) ? std::filesystem::file_size(table) : 0;
    std::filesystem::copy_file(table, box_.folder() / "IMP" / "BENCH.TBL");
    shared_->data_path = "\\IMP\\";
    in = run("KVIMPORT", import_keys());
    imported = shared_->database_name == "BENCH" && shared_->data_path == "\\IMP\\" ? shared_->record_count : 0;
  }

 private:
  uint32_t records_;
  kv::bench::BenchPc box_;
  kv::pc::Machine* pc_;
  kv::common::SharedBlock* shared_;
};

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
  {
    ProgramsBench programs(records);
    programs.build();
    double out = 0, in = 0;
    uintmax_t bytes = 0;
    uint16_t imported = 0;
    programs.export_and_import(out, in, bytes, imported);
    print_row("KVEXPORT: the records as a table file", records, out, std::to_string(bytes) + " bytes");
    print_row("KVIMPORT: the table file into a new database", records, in, std::to_string(imported) + " records");
    print_row("KVEXPORT and KVIMPORT together", records, out + in);
  }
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
