// dBase II benchmark: a database of 65,535 records of eight fields (texts, numbers, a date and a
// flag) is exported as a dBase II file through KVEXPORT's screens on the headless front end, with
// the keys a user would type, and that file is imported back through KVIMPORT's screens; records
// per second are printed for both. Beside them, on the same file in the same run, the time SheetJS
// (the npm package xlsx, tests/peers) takes to read it and to read it and write it again (node's
// start included). A peer that is not installed is reported as such. Nothing is checked; the
// figures are printed.
//
// SheetJS takes a dBase II file for one only when its record count is below 3,328 (it checks the
// high byte of the count as if it were a month), so the run is repeated with 3,000 records, where
// the figures of both can be compared.
//
//   build/bench/dbase2_bench [RECORDS [--no-peers]]      default 65535, with the peers
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_pc.h"
#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using kv::bench::installed;
using kv::bench::seconds_since;

using namespace kv::client;
using Clock = std::chrono::steady_clock;

using kv::bench::Column;
constexpr Column kColumns[] = {{"NAME", 'C', 20, 0},   {"STREET", 'C', 25, 0}, {"CITY", 'C', 15, 0},
                               {"AMOUNT", 'N', 10, 2}, {"COUNT", 'N', 6, 0},   {"SINCE", 'D', 8, 0},
                               {"ACTIVE", 'L', 1, 0},  {"CODE", 'C', 8, 0}};
constexpr int kColumnCount = 8;
constexpr int kRecordBytes = 93;
// Menu D, the proposed name DB2BENCH, the Range screen, every field, field selection, the end.
constexpr const char* kExportKeys = "D{Enter}{F10}{F3}{F10}{Enter}";
// Menu D, the drive/path screen, DB2BENCH typed in the list, Fields Adjust, the proposed name, the end.
constexpr const char* kImportKeys = "D{F10}DB2BENCH{Enter}{F10}{Enter}{Enter}";
// SheetJS takes a dBase II file for one only when the high byte of its record count is 12 or less.
constexpr uint32_t kSheetJsMost = 3000;

// `prefix` and `n`, padded with blanks to `width`.
void append_field(std::string& record, std::string_view prefix, uint32_t n, size_t width) {
  const size_t start = record.size();
  record += prefix;
  if (n > 0) record += std::to_string(n);
  record.resize(start + width, ' ');
}

std::string record_text(uint32_t n) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%10.2f%6u%04u%02u%02u%c", n * 0.75, n % 1000, 1950 + n % 70, 1 + n % 12,
                1 + n % 28, n % 2 ? 'T' : 'F');
  std::string record;
  append_field(record, "Name ", n, 20);
  append_field(record, "Street ", n % 977 + 1, 25);
  append_field(record, "Springfield", 0, 15);
  record += numbers;
  append_field(record, "C", n % 50 + 1, 8);
  return record;
}

// A PC whose drive C: is a fresh folder, with the engine resident and the database BENCH in C:\ as
// the main menu leaves it.
class Dbase2Bench {
 public:
  explicit Dbase2Bench(uint32_t records) : records_(records), box_("dbase2"), pc_(&box_.pc()), shared_(&box_.shared()) {
    far_allocate(*pc_, shared_->buffer_segment, 4096);
    far_allocate(*pc_, shared_->record_buffer_segment[0], 4096);
  }

  const std::filesystem::path& folder() const { return box_.folder(); }

  void build() { box_.make_database("BENCH", kColumns, records_, record_text); }

  // One run of `program` with `keys`; seconds.
  double run(const char* program, const char* keys) { return box_.run(program, keys); }

  uint16_t record_count() const { return shared_->record_count; }

 private:
  uint32_t records_;
  kv::bench::BenchPc box_;
  kv::pc::Machine* pc_;
  kv::common::SharedBlock* shared_;
};

// What a command prints, or nothing when it failed.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) out += chunk;
  return ::pclose(pipe) == 0 ? out : std::string();
}

void print_row(const char* what, uint32_t records, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-46s %10s %12s  %s\n", what, "-", "-", note.c_str());
    return;
  }
  std::printf("%-46s %10.3f %12.0f  %s\n", what, seconds, records / seconds, note.c_str());
}

struct PeerFigures {
  double read = -1;   // seconds of readFile
  double write = -1;  // seconds of writeFile as dbf
  double whole = -1;  // seconds of node's whole run
  long rows = 0;      // rows SheetJS found below the names
};

bool sheetjs_installed(const std::string& modules) {
  return std::system("command -v node >/dev/null 2>&1") == 0 && std::filesystem::exists(modules + "/xlsx/package.json");
}

// SheetJS on the file KVEXPORT wrote, timed inside node (its start left out): reading the file, and
// writing what it read as a dbf file; and node's whole run.
PeerFigures run_sheetjs(const std::filesystem::path& folder, const std::string& modules) {
  const std::string script =
      "const X=require('xlsx');const t=()=>Number(process.hrtime.bigint())/1e9;const a=t();"
      "const b=X.readFile('DB2BENCH.DBF');const r=X.utils.sheet_to_json(b.Sheets[b.SheetNames[0]]).length;"
      "const c=t();X.writeFile(b,'sheetjs.dbf',{bookType:'dbf'});const d=t();console.log(c-a,d-c,r)";
  PeerFigures f;
  const auto start = Clock::now();
  const std::string out =
      output_of("cd '" + folder.string() + "' && NODE_PATH='" + modules + "' node -e \"" + script + "\"");
  f.whole = out.empty() ? -1 : seconds_since(start);
  if (std::sscanf(out.c_str(), "%lf %lf %ld", &f.read, &f.write, &f.rows) != 3) f.read = f.write = -1;
  return f;
}

// Export and import of `records` records, then SheetJS on the same file.
void measure(uint32_t records, bool peers) {
  Dbase2Bench bench(records);
  const auto build_start = Clock::now();
  bench.build();
  std::printf("\ndatabase: %u records of %d fields (%d bytes); built in %.2f s\n", records, kColumnCount, kRecordBytes,
              seconds_since(build_start));
  std::printf("%-46s %10s %12s\n", "what", "seconds", "records/s");
  const double exported = bench.run("KVEXPORT", kExportKeys);
  const std::filesystem::path file = bench.folder() / "DB2BENCH.DBF";
  const uintmax_t bytes = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
  print_row("KVEXPORT as dBase II, every screen", records, exported, std::to_string(bytes) + " bytes written");
  const double imported = bench.run("KVIMPORT", kImportKeys);
  print_row("KVIMPORT of that file, every screen", records, imported,
            std::to_string(bench.record_count()) + " records read back");
  if (!peers) return;
  const std::string modules = std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules";
  if (!sheetjs_installed(modules)) {
    print_row("SheetJS", records, -1, "not installed (scripts/install-deps.sh --peers)");
    return;
  }
  const PeerFigures f = run_sheetjs(bench.folder(), modules);
  print_row("SheetJS: readFile of that file", records, f.read, std::to_string(f.rows) + " rows found");
  print_row("SheetJS: writeFile dbf of what it read", records, f.write);
  print_row("SheetJS: node's whole run, start included", records, f.whole);
  if (f.rows != static_cast<long>(records)) {
    std::printf(
        "SheetJS does not take this file for a dBase II file (it reads the high byte of the record count as"
        " a month, so a count above 3,327 fails its check) and reads it as text: no comparison.\n");
  } else if (f.read > 0 && f.write > 0) {
    std::printf("KVIMPORT %.1fx as fast as SheetJS reading, KVEXPORT %.1fx as fast as SheetJS writing\n",
                f.read / imported, f.write / exported);
  }
}

}  // namespace

// RECORDS records (65,535 unless given), then 3,000 records, the most SheetJS reads as dBase II.
int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  const bool peers = !(argc > 2 && std::string(argv[2]) == "--no-peers");
  measure(records, peers);
  if (peers && records > kSheetJsMost) measure(kSheetJsMost, peers);
  return 0;
}
