// SYLK and DIF benchmark: a database of 65,535 records of ten fields is exported through KVEXPORT's
// screens as a SYLK file and as a DIF file, and each file is imported back through KVIMPORT's
// screens (the keys a user would type, on the headless front end). Beside it, the time LibreOffice
// (soffice --convert-to), Gnumeric (ssconvert) and SheetJS (the npm package xlsx, tests/peers) take to
// turn the same data from CSV into SYLK and DIF and back on this machine. A peer that is not
// installed is reported as such. Nothing is checked; the figures are printed.
//
//   build/bench/sylk_bench [RECORDS [--no-peers]]      default 65535, with the peers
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
using kv::bench::timed;

using namespace kv::client;
using Clock = std::chrono::steady_clock;

using kv::bench::Column;
// Texts with a double quote and a semicolon now and then, so that the writers' escaping is measured.
constexpr Column kColumns[] = {
    {"NAME", 'C', 20, 0}, {"STREET", 'C', 25, 0}, {"CITY", 'C', 15, 0},  {"ZIP", 'C', 5, 0},  {"AMOUNT", 'N', 10, 2},
    {"COUNT", 'N', 6, 0}, {"SINCE", 'D', 8, 0},   {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 8, 0}, {"NOTE", 'C', 2, 0}};
constexpr int kRecordBytes = 100;

struct Format {
  const char* name;
  char letter;
  const char* extension;  // of the files written, lower case for the peers
  const char* export_keys;
  const char* import_keys;
};
// Export: menu letter, file dialog, Range, every field, the end. Import: menu letter, drive/path,
// the file list, options, Fields Adjust and the database name as they come, the end screen.
constexpr Format kFormats[] = {
    {"SYLK", 'S', "slk", "S{Enter}{F10}{F3}{F10}{Enter}", "S{F10}{Enter}{F10}{F10}{Enter}{Enter}"},
    {"DIF", 'V', "dif", "V{Enter}{F10}{F3}{F10}{Enter}", "V{F10}{Enter}{F10}{F10}{Enter}{Enter}"},
};

std::string record_text(uint32_t n) {
  const std::string name = (n % 7 == 0 ? "Lee; \"Jo\" " : "Name ") + std::to_string(n % 977);
  char text[kRecordBytes + 1];
  std::snprintf(text, sizeof text, "%-20s%-25s%-15s%05u%10.2f%6u%04u%02u%02u%c%-8s%-2s", name.c_str(),
                ("Street " + std::to_string(n)).c_str(), "Springfield", n % 100000, n * 0.75, n % 1000, 1950 + n % 70,
                1 + n % 12, 1 + n % 28, n % 2 ? 'T' : 'F', "CODE", "NB");
  return std::string(text, kRecordBytes);
}

// The same records as CSV, for the peers.
std::string csv_text(uint32_t records) {
  std::string text = "NAME,STREET,CITY,ZIP,AMOUNT,COUNT,SINCE,ACTIVE,CODE,NOTE\r\n";
  for (uint32_t n = 1; n <= records; ++n) {
    const std::string name = (n % 7 == 0 ? "\"Lee; \"\"Jo\"\" " : "\"Name ") + std::to_string(n % 977) + "\"";
    char line[256];
    std::snprintf(line, sizeof line, "%s,Street %u,Springfield,%05u,%.2f,%u,%02u/%02u/%04u,%c,CODE,NB\r\n",
                  name.c_str(), n, n % 100000, n * 0.75, n % 1000, 1 + n % 12, 1 + n % 28, 1950 + n % 70,
                  n % 2 ? 'T' : 'F');
    text += line;
  }
  return text;
}

// A PC whose drive C: is a fresh folder, with the engine resident and the database BENCH open in
// data slot 0 as the main menu leaves it.
class SylkBench {
 public:
  explicit SylkBench(uint32_t records) : records_(records), box_("sylk"), pc_(&box_.pc()), shared_(&box_.shared()) {}

  const std::filesystem::path& folder() const { return box_.folder(); }

  void build() { box_.make_database("BENCH", kColumns, records_, record_text); }

  // One run of `program` with `keys`; seconds.
  double run(const char* program, const char* keys) { return box_.run(program, keys); }

  // The current database again: BENCH, as the main menu would open it after an import (which
  // closed it and freed its buffers).
  void reopen_bench() {
    int16_t s = 0;
    far_allocate(*pc_, shared_->record_buffer_segment[0], kRecordBytes);
    far_allocate(*pc_, shared_->slot_buffer_a[0], 14 * 10);
    OpenDataFile(*pc_, s, 0, "C:\\BENCH.DBF");
    SetRecordBuffer(*pc_, s, 0, shared_->record_buffer_segment[0]);
    box_.describe_database("BENCH", kColumns, records_);
  }

  uint16_t record_count() const { return shared_->record_count; }

 private:
  uint32_t records_;
  kv::bench::BenchPc box_;
  kv::pc::Machine* pc_;
  kv::common::SharedBlock* shared_;
};

void print_row(const std::string& what, uint32_t records, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-48s %10s %14s  %s\n", what.c_str(), "-", "-", note.c_str());
    return;
  }
  std::printf("%-48s %10.3f %14.0f  %s\n", what.c_str(), seconds, records / seconds, note.c_str());
}

struct Peer {
  const char* name;
  const char* check;
  // The command that turns IN into OUT, both in `dir`.
  std::string (*command)(const std::string& dir, const std::string& in, const std::string& out);
};

std::string libreoffice(const std::string& dir, const std::string& in, const std::string& out) {
  const std::string ext = out.substr(out.rfind('.') + 1);
  const std::string stem = in.substr(0, in.rfind('.'));
  return "cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir + "/lo-profile --headless --convert-to " +
         ext + " --outdir lo '" + in + "' && mv lo/" + stem + "." + ext + " '" + out + "'";
}

std::string gnumeric(const std::string& dir, const std::string& in, const std::string& out) {
  return "cd '" + dir + "' && ssconvert '" + in + "' '" + out + "'";
}

std::string sheetjs(const std::string& dir, const std::string& in, const std::string& out) {
  const std::string ext = out.substr(out.rfind('.') + 1);
  const std::string type = ext == "slk" ? "sylk" : ext;
  return "cd '" + dir + "' && NODE_PATH='" + std::string(KV_SOURCE_DIR) +
         "/tests/peers/node_modules' node -e \"const X=require('xlsx');X.writeFile(X.readFile('" + in + "'),'" + out +
         "',{bookType:'" + type + "'})\"";
}

// Each peer's time from CSV to each format and back; the fastest time each way of each format.
void time_peers(const std::filesystem::path& folder, uint32_t records, double fastest[2][2]) {
  std::ofstream(folder / "bench.csv", std::ios::binary) << csv_text(records);
  const Peer peers[] = {
      {"LibreOffice", "command -v soffice", libreoffice},
      {"Gnumeric", "command -v ssconvert", gnumeric},
      {"SheetJS", "true", sheetjs},
  };
  for (const Peer& p : peers) {
    const bool here = p.name == std::string("SheetJS")
                          ? std::filesystem::exists(std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules/xlsx")
                          : installed(p.check);
    for (int f = 0; f < 2; ++f) {
      const std::string ext = kFormats[f].extension;
      const std::string to = std::string(p.name) + ", CSV to " + kFormats[f].name;
      const std::string back = std::string(p.name) + ", " + kFormats[f].name + " to CSV";
      if (!here) {
        print_row(to, records, -1, "not installed");
        continue;
      }
      const std::string out = std::string("peer.") + ext;
      const double there = timed(p.command(folder.string(), "bench.csv", out));
      print_row(to, records, there, there < 0 ? "failed" : "");
      const double again = timed(p.command(folder.string(), out, "back.csv"));
      print_row(back, records, again, again < 0 ? "failed" : "");
      for (int way = 0; way < 2; ++way) {
        const double t = way == 0 ? there : again;
        if (t > 0 && (fastest[f][way] < 0 || t < fastest[f][way])) fastest[f][way] = t;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  SylkBench bench(records);
  const auto build_start = Clock::now();
  bench.build();
  std::printf("database: %u records of 10 fields (100 bytes); built in %.2f s\n\n", records,
              seconds_since(build_start));
  std::printf("%-48s %10s %14s\n", "what", "seconds", "records/s");
  double ours[2][2] = {};
  for (int f = 0; f < 2; ++f) {
    const Format& x = kFormats[f];
    ours[f][0] = bench.run("KVEXPORT", x.export_keys);
    const std::filesystem::path written = bench.folder() / (std::string("BENCH.") + (f == 0 ? "SLK" : "DIF"));
    const uintmax_t bytes = std::filesystem::exists(written) ? std::filesystem::file_size(written) : 0;
    print_row(std::string("KVEXPORT to ") + x.name, records, ours[f][0], std::to_string(bytes) + " bytes written");
    // Imported under another name, so the new database does not replace BENCH.
    std::filesystem::rename(written, bench.folder() / (f == 0 ? "SBACK.SLK" : "DBACK.DIF"));
    ours[f][1] = bench.run("KVIMPORT", x.import_keys);
    print_row(std::string("KVIMPORT from ") + x.name, records, ours[f][1],
              std::to_string(bench.record_count()) + " records written");
    bench.reopen_bench();
  }
  if (argc > 2 && std::string(argv[2]) == "--no-peers") return 0;
  std::printf("\n");
  double fastest[2][2] = {{-1, -1}, {-1, -1}};
  time_peers(bench.folder(), records, fastest);
  std::printf("\n");
  for (int f = 0; f < 2; ++f) {
    for (int way = 0; way < 2; ++way) {
      if (fastest[f][way] <= 0) continue;
      std::printf("%s %s: fastest peer %.3f s, ours %.3f s, %.1fx faster\n", kFormats[f].name, way == 0 ? "out" : "in",
                  fastest[f][way], ours[f][way], fastest[f][way] / ours[f][way]);
    }
  }
  return 0;
}
