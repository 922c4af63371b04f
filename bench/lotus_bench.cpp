// Worksheet benchmark: a worksheet of 8,000 rows of ten columns (names in row 0; labels, numbers,
// integers and dates) is imported through KVIMPORT's screens, and a database of 2,048 records of ten
// fields is exported as a WK1 through KVEXPORT's screens, both on the headless front end with the
// keys a user would type; beside them, the time LibreOffice (soffice --convert-to csv) and Gnumeric
// (ssconvert) take to turn the same worksheet into CSV, and SheetJS (the npm package xlsx,
// tests/peers) to read it and write it again as a WK1. Each figure is the best of three runs. A peer
// that is not installed is reported as such. Nothing is checked; the figures are printed.
//
//   build/bench/lotus_bench [ROWS [--no-peers]]      default 8000, with the peers
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_pc.h"
#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/number_format.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "formats/lotus_blocks.h"
#include "formats/lotus_layout.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"

namespace {

using kv::bench::installed;
using kv::bench::seconds_between;
using kv::bench::timed;
using kv::bench::TimedFrontEnd;

using Clock = std::chrono::steady_clock;
using namespace kv::formats;

// Import: menu L, version B, the drive/path screen, the list, the options, the editor as it comes,
// a new database name (each run its own), the end screen. The options are answered at wait 4 and the
// editor waits at 5; the Enter after the name is read at the last wait but one, the end screen's at
// the last.
std::string ImportKeys(int run) { return "LB{F10}{Enter}{F10}{F10}RUN" + std::to_string(run) + "{Enter}{Enter}"; }
constexpr size_t kOptionsWait = 4, kEditorWait = 5, kFirstNameWait = 6;
// Export: menu L, version B, the file dialog, the range, all fields, the end screen.
constexpr const char* kExportKeys = "LB{Enter}{F10}{F3}{F10}{Enter}";
constexpr uint32_t kExportRecords = 2048;
// Every figure is the best of this many runs, so that other work on the machine weighs less.
constexpr int kRuns = 3;

void put_cell_header(LotusBlockWriter& w, uint16_t type, size_t length, uint8_t format, int column, uint32_t row) {
  w.PutWord(type);
  w.PutWord(static_cast<uint16_t>(length));
  w.PutByte(format);
  w.PutWord(static_cast<uint16_t>(column));
  w.PutWord(static_cast<uint16_t>(row));
}

void put_label(LotusBlockWriter& w, int column, uint32_t row, const std::string& text) {
  put_cell_header(w, kLotusLabel, text.size() + kLotusLabelOverheadBytes, kLotusLabelFormat, column, row);
  w.PutByte('\'');
  w.PutBytes(text);
  w.PutByte(0);
}

void put_number(LotusBlockWriter& w, int column, uint32_t row, double value, uint8_t format) {
  put_cell_header(w, kLotusNumber, kLotusNumberBytes, format, column, row);
  for (uint8_t byte : kv::common::ieee_bytes(value)) w.PutByte(byte);
}

void put_integer(LotusBlockWriter& w, int column, uint32_t row, int value) {
  put_cell_header(w, kLotusInteger, kLotusIntegerBytes, 0x80, column, row);
  w.PutWord(static_cast<uint16_t>(value));
}

// The worksheet: names, then per row two labels, a city, a zip label, an amount, a count (INTEGER),
// a date, a flag label, a code label and a note.
std::string worksheet(uint32_t rows) {
  std::string bytes;
  LotusBlockWriter w([&bytes](std::string_view block) { bytes += block; });
  w.PutWord(kLotusBof);
  w.PutWord(2);
  w.PutWord(0x0406);
  w.PutWord(kLotusDimensions);
  w.PutWord(8);
  for (int v : {0, 0, 9, static_cast<int>(rows)}) w.PutWord(static_cast<uint16_t>(v));
  const char* names[] = {"NAME", "STREET", "CITY", "ZIP", "AMOUNT", "COUNT", "SINCE", "ACTIVE", "CODE", "NOTE"};
  for (int c = 0; c < 10; ++c) put_label(w, c, 0, names[c]);
  for (uint32_t r = 1; r <= rows; ++r) {
    put_label(w, 0, r, "Name " + std::to_string(r % 977));
    put_label(w, 1, r, "Street " + std::to_string(r));
    put_label(w, 2, r, "Springfield");
    put_label(w, 3, r, std::to_string(10000 + r % 90000));
    put_number(w, 4, r, r * 0.75, 0x82);
    put_integer(w, 5, r, static_cast<int>(r % 1000));
    put_number(w, 6, r, 18000 + r % 20000, kLotusDateFormat);
    put_label(w, 7, r, r % 2 ? "T" : "F");
    put_label(w, 8, r, "CODE" + std::to_string(r % 50));
    put_label(w, 9, r, "NB");
  }
  w.PutWord(kLotusEof);
  w.PutWord(0);
  w.PutByte(kLotusEndMark);
  w.Finish();
  return bytes;
}

// A PC whose drive C: is a fresh folder holding the worksheet BENCH.WK1, with the engine resident,
// KVIMPORT and KVEXPORT, and the data directory C:\.
class LotusBench {
 public:
  explicit LotusBench(uint32_t rows) : box_("lotus"), pc_(&box_.pc()) {
    std::ofstream(box_.folder() / "BENCH.WK1", std::ios::binary) << worksheet(rows);
  }

  const std::filesystem::path& folder() const { return box_.folder(); }

  // The two passes of the import, in seconds (negative when the screens did not come as expected).
  std::pair<double, double> import(int run) {
    TimedFrontEnd front(ImportKeys(run));
    try {
      box_.run_with(front, "KVIMPORT");
    } catch (const std::exception&) {
      std::fprintf(stderr, "%s\n", kv::pc::snapshot_text(*pc_).c_str());
      throw;
    }
    const auto& w = front.waits;
    if (w.size() <= kFirstNameWait + 1) return {-1, -1};
    return {seconds_between(w[kOptionsWait], w[kEditorWait]), seconds_between(w[w.size() - 2], w.back())};
  }

  // The database the last import made, its first 2,048 records, as the current database of an export.
  void open_for_export() {
    kv::common::SharedBlock& b = kv::common::shared_block(*pc_);
    int16_t s = 0;
    kv::client::far_allocate(*pc_, b.record_buffer_segment[0], 4096);
    kv::client::OpenDataFile(*pc_, s, 0, "C:\\" + b.database_name + ".DBF");
    kv::client::SetRecordBuffer(*pc_, s, 0, b.record_buffer_segment[0]);
    b.record_count = static_cast<uint16_t>(std::min<uint32_t>(b.record_count, kExportRecords));
  }

  double export_records(uintmax_t& bytes) {
    const std::filesystem::path out = box_.folder() / (kv::common::shared_block(*pc_).database_name + ".WK1");
    std::filesystem::remove(out);  // the last run's
    const double seconds = box_.run("KVEXPORT", kExportKeys);
    bytes = std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0;
    return seconds;
  }

 private:
  kv::bench::BenchPc box_;
  kv::pc::Machine* pc_;
};

void print_row(const char* what, uint32_t rows, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-46s %10s %12s  %s\n", what, "-", "-", note.c_str());
    return;
  }
  std::printf("%-46s %10.3f %12.0f  %s\n", what, seconds, rows / seconds, note.c_str());
}

// The peers on a copy of the worksheet; returns the fastest time, or a negative number.
double print_peers(const std::filesystem::path& folder, const std::filesystem::path& sheet, uint32_t rows) {
  const std::string dir = "'" + folder.string() + "'";
  std::filesystem::copy_file(sheet, folder / "peer.wk1");
  double fastest = -1;
  auto peer = [&](const char* what, const std::string& check, const std::string& command) {
    if (!installed(check)) return print_row(what, rows, -1, "not installed");
    double seconds = -1;
    for (int run = 0; run < kRuns; ++run) {
      const double t = timed("cd " + dir + " && " + command);
      if (t >= 0 && (seconds < 0 || t < seconds)) seconds = t;
    }
    if (seconds > 0 && (fastest < 0 || seconds < fastest)) fastest = seconds;
    print_row(what, rows, seconds, seconds < 0 ? "failed" : "");
  };
  peer("LibreOffice: soffice --convert-to csv", "command -v soffice",
       "soffice -env:UserInstallation=file://" + folder.string() +
           "/lo-profile --headless --convert-to csv --outdir lo peer.wk1");
  peer("Gnumeric: ssconvert to csv", "command -v ssconvert", "ssconvert peer.wk1 gnumeric.csv");
  const std::string modules = std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules";
  peer("SheetJS: readFile wk1, writeFile wk1", "test -f '" + modules + "/xlsx/package.json'",
       "NODE_PATH='" + modules +
           "' node -e \"const X=require('xlsx');X.writeFile(X.readFile('peer.wk1'),'sheetjs.wk1',{bookType:'wk1'})\"");
  return fastest;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 8000;
  const bool peers = !(argc > 2 && std::string(argv[2]) == "--no-peers");
  LotusBench bench(rows);
  const std::filesystem::path sheet = bench.folder() / "BENCH.WK1";
  std::printf("Importing a worksheet of %u rows of 10 columns (%ju bytes), exporting %u records\n", rows,
              static_cast<uintmax_t>(std::filesystem::file_size(sheet)), kExportRecords);
  std::printf("%-46s %10s %12s\n", "", "seconds", "rows/second");
  double fastest = -1;
  if (peers) fastest = print_peers(bench.folder(), sheet, rows);
  double examine = -1, transfer = -1;
  for (int run = 0; run < kRuns; ++run) {
    const auto [e, t] = bench.import(run + 1);
    if (e >= 0 && (examine < 0 || e + t < examine + transfer)) examine = e, transfer = t;
  }
  print_row("KVIMPORT examining pass", rows, examine);
  print_row("KVIMPORT transfer", rows, transfer);
  if (examine >= 0) print_row("KVIMPORT both passes", rows, examine + transfer);
  uintmax_t bytes = 0;
  double exported = -1;
  bench.open_for_export();
  for (int run = 0; run < kRuns; ++run) {
    const double t = bench.export_records(bytes);
    if (exported < 0 || t < exported) exported = t;
  }
  print_row("KVEXPORT, 2,048 records as WK1", kExportRecords, exported, std::to_string(bytes) + " bytes written");
  if (fastest > 0 && examine >= 0) {
    std::printf("\nfastest peer %.3f s; KVIMPORT (both passes) %.1fx faster, KVEXPORT %.1fx faster\n", fastest,
                fastest / (examine + transfer), fastest / exported);
  }
  return 0;
}
