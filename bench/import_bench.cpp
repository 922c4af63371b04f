// Import benchmark: a delimited ASCII file of 65,535 rows of ten fields (a line of field names in
// front) is imported through KVIMPORT's screens on the headless front end, with the keys a user would
// type, and the rows per second of the examining pass and of the transfer are printed; beside them,
// the time LibreOffice (soffice --headless --convert-to dbf) and SheetJS (the npm package xlsx,
// tests/peers) take to turn the same file into a record file on this machine. A peer that is not
// installed is reported as such. Beside them, the floor: a minimal program for the same job (read the
// file, write the record file KVIMPORT wrote, header copied, records made from the rows by the field
// widths), timed in the same run, with its ratio and whether its bytes are the same. Nothing else is
// checked; the figures are printed. KV_BENCH_KEEP=FILE keeps a copy of the record file KVIMPORT made.
//
//   build/bench/import_bench [ROWS [--no-peers]]      default 65535, with the peers
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_pc.h"
#include "client/engine_client.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using kv::bench::installed;
using kv::bench::seconds_between;
using kv::bench::timed;
using kv::bench::TimedFrontEnd;

using Clock = std::chrono::steady_clock;

// Menu C, the file list, the first file, the options, the editor and the database name as they
// come, the end screen.
constexpr const char* kKeys = "C{F10}{Enter}{F10}{F10}{Enter}{Enter}";
// The waits between which the two passes run: the options are answered at wait 3 and the editor
// waits at 4; the name is answered at 5 and the end screen waits at 6.
constexpr int kOptionsWait = 3, kEditorWait = 4, kNameWait = 5, kCompleteWait = 6;

// Ten fields: texts (one with a comma and quotation marks now and then), numbers, a date, a flag.
std::string source_text(uint32_t rows) {
  std::string text = "NAME,STREET,CITY,ZIP,AMOUNT,COUNT,SINCE,ACTIVE,CODE,NOTE\r\n";
  text.reserve(rows * 90u);
  char line[256];
  for (uint32_t n = 1; n <= rows; ++n) {
    const std::string name =
        n % 7 == 0 ? "\"Lee, \"\"Jo\"\" " + std::to_string(n % 977) + "\"" : "Name " + std::to_string(n % 977);
    std::snprintf(line, sizeof line, "%s,Street %u,Springfield,%05u,%.2f,%u,%u/%u/%u,%c,CODE%u,NB\r\n", name.c_str(), n,
                  n % 100000, n * 0.75, n % 1000, 1 + n % 12, 1 + n % 28, 1950 + n % 70, n % 2 ? 'T' : 'F', n % 50);
    text += line;
  }
  return text;
}

struct Figures {
  double examine = -1;
  double transfer = -1;
  uint16_t records = 0;
};

// A PC whose drive C: is a fresh folder holding the source file in C:\, with the engine resident.
class ImportBench {
 public:
  explicit ImportBench(uint32_t rows) : box_("import") {
    std::ofstream(box_.folder() / "BENCH.ASC", std::ios::binary) << source_text(rows);
  }

  const std::filesystem::path& folder() const { return box_.folder(); }

  Figures run() {
    box_.run_with(front_, "KVIMPORT");
    Figures f;
    const auto& w = front_.waits;
    if (w.size() > kCompleteWait) {
      f.examine = seconds_between(w[kOptionsWait], w[kEditorWait]);
      f.transfer = seconds_between(w[kNameWait], w[kCompleteWait]);
    }
    f.records = box_.shared().record_count;
    return f;
  }

 private:
  kv::bench::BenchPc box_;
  TimedFrontEnd front_{kKeys};
};

// --- the floor ------------------------------------------------------------------------------------
// What a program that knows this job and nothing else does: one read of the whole file, the fields
// of each line cut in place (quotation marks and doubled marks understood), each value written into
// a record buffer at its field's place (texts padded, numbers through to_chars' fixed form, flags as
// they are), the header taken from the file the import made, one write.
struct FloorField {
  char type;
  int width, decimals;
};

std::string read_file(const std::filesystem::path& path) {
  std::string bytes(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

std::vector<FloorField> floor_fields(const std::string& dbf) {
  std::vector<FloorField> fields;
  for (size_t at = 32; at + 32 <= dbf.size() && dbf[at] != '\r'; at += 32) {
    fields.push_back(
        {dbf[at + 11], static_cast<unsigned char>(dbf[at + 16]), static_cast<unsigned char>(dbf[at + 17])});
  }
  return fields;
}

// The next field of the line at `at`, unquoted into `cell` (a view of the text, or of `quoted` when
// the field had doubled quotation marks); `line_end` tells whether the line ended after it.
void next_cell(std::string_view text, size_t& at, std::string_view& cell, std::string& quoted, bool& line_end) {
  if (text[at] == '"') {
    const size_t start = ++at;
    size_t end = text.find('"', at);
    if (end + 1 < text.size() && text[end + 1] == '"') {
      quoted.clear();
      for (; at < text.size(); ++at) {
        if (text[at] == '"' && text[at + 1] != '"') break;
        quoted += text[at];
        if (text[at] == '"') ++at;
      }
      cell = quoted;
      end = at;
    } else {
      cell = text.substr(start, end - start);
    }
    at = end + 1;
  } else {
    size_t end = at;
    while (end < text.size() && text[end] != ',' && text[end] != '\r') ++end;
    cell = text.substr(at, end - at);
    at = end;
  }
  line_end = text[at] == '\r';
  at += line_end ? 2 : 1;
}

void floor_value(const FloorField& f, std::string_view cell, char* out) {
  const auto width = static_cast<size_t>(f.width);
  std::memset(out, ' ', width);
  if (f.type == 'N') {
    double value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, f.decimals).ptr;
    const auto length = static_cast<size_t>(end - text);
    if (length <= width) std::memcpy(out + width - length, text, length);
  } else if (f.type == 'L') {
    if (cell.size() == 1) out[0] = cell[0];
  } else {
    std::memcpy(out, cell.data(), std::min(cell.size(), width));
  }
}

// The record file the floor writes for `source`, given the header of `made`.
std::string floor_import(const std::filesystem::path& source, const std::string& made) {
  const std::string text = read_file(source);
  const std::vector<FloorField> fields = floor_fields(made);
  const size_t header = static_cast<unsigned char>(made[8]) + 256u * static_cast<unsigned char>(made[9]);
  size_t record_length = 1;
  for (const FloorField& f : fields) record_length += static_cast<size_t>(f.width);
  std::string out(made, 0, header);
  out.resize(header + 65535 * record_length + 1);
  char* record = out.data() + header;
  std::string quoted;
  std::string_view cell;
  size_t at = text.find('\n') + 1;  // past the line of names
  while (at < text.size()) {
    *record++ = ' ';
    bool line_end = false;
    for (const FloorField& f : fields) {
      if (line_end)
        cell = {};
      else
        next_cell(text, at, cell, quoted, line_end);
      floor_value(f, cell, record);
      record += f.width;
    }
  }
  *record++ = '\x1A';
  out.resize(static_cast<size_t>(record - out.data()));
  return out;
}

// Seconds of the floor's best run of five (the file read, the records made and written).
double time_floor(const std::filesystem::path& folder, const std::string& made, bool& identical) {
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    const std::string out = floor_import(folder / "BENCH.ASC", made);
    std::FILE* file = std::fopen((folder / "FLOOR.DBF").c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    const double seconds = seconds_between(start, Clock::now());
    if (best < 0 || seconds < best) best = seconds;
    identical = out == made;
  }
  return best;
}
// ---------------------------------------------------------------------------------------------------

void print_row(const char* what, uint32_t rows, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-46s %10s %12s  %s\n", what, "-", "-", note.c_str());
    return;
  }
  std::printf("%-46s %10.3f %12.0f  %s\n", what, seconds, rows / seconds, note.c_str());
}

void print_peers(const std::filesystem::path& folder, uint32_t rows) {
  std::string dir = "'";
  dir += folder.string();
  dir += '\'';
  std::filesystem::copy_file(folder / "BENCH.ASC", folder / "bench.csv");
  if (installed("command -v soffice")) {
    print_row("LibreOffice: soffice --convert-to dbf", rows,
              timed("cd " + dir + " && soffice --headless --convert-to dbf --outdir lo bench.csv"));
  } else {
    print_row("LibreOffice: soffice --convert-to dbf", rows, -1, "not installed");
  }
  const std::string modules = std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules";
  if (installed("command -v node") && std::filesystem::exists(modules + "/xlsx/package.json")) {
    const std::string script =
        "const X=require('xlsx');X.writeFile(X.readFile('bench.csv'),'sheetjs.dbf',{bookType:'dbf'})";
    print_row("SheetJS: readFile csv, writeFile dbf", rows,
              timed("cd " + dir + " && NODE_PATH='" + modules + "' node -e \"" + script + "\""));
  } else {
    print_row("SheetJS: readFile csv, writeFile dbf", rows, -1, "not installed (scripts/install-deps.sh --peers)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  const bool peers = !(argc > 2 && std::string(argv[2]) == "--no-peers");
  ImportBench bench(rows);
  std::printf("Importing a delimited file of %u rows of 10 fields (%ju bytes)\n", rows,
              static_cast<uintmax_t>(std::filesystem::file_size(bench.folder() / "BENCH.ASC")));
  std::printf("%-46s %10s %12s\n", "", "seconds", "rows/second");
  const Figures f = bench.run();
  print_row("KVIMPORT examining pass", rows, f.examine);
  print_row("KVIMPORT transfer", rows, f.transfer, std::to_string(f.records) + " records");
  if (f.examine >= 0) print_row("KVIMPORT both passes", rows, f.examine + f.transfer);
  const std::string made = read_file(bench.folder() / "BENCH.DBF");
  if (const char* keep = std::getenv("KV_BENCH_KEEP")) std::ofstream(keep, std::ios::binary) << made;
  bool identical = false;
  const double floor = made.empty() ? -1 : time_floor(bench.folder(), made, identical);
  print_row("floor: minimal importer, best of 5", rows, floor, identical ? "same bytes" : "bytes differ");
  if (floor > 0 && f.examine >= 0) {
    std::printf("KVIMPORT both passes / floor: %.1fx (transfer alone %.1fx)\n", (f.examine + f.transfer) / floor,
                f.transfer / floor);
  }
  if (peers) print_peers(bench.folder(), rows);
  return 0;
}
