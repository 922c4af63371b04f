// `korvane convert` benchmark: a delimited file of 65,535 rows of six fields (texts with quotes
// and separators, numbers with decimals, a whole number, a date text, a flag) is converted through
// the command (in this process, as `korvane convert` runs it) to a database, and the database to
// delimited ASCII, to a 1-2-3 version 2 worksheet (its first 2,048 rows: a worksheet holds no
// more) and to SYLK. Beside each: LibreOffice, Gnumeric and SheetJS doing the same conversion in
// the same run (a peer that is not installed or cannot write the format is reported as such), and
// the floor: reading the input's bytes and writing the output's bytes with buffered stdio calls.
// Nothing is checked; the figures are printed.
//
//   build/bench/convert_bench [ROWS [--no-peers]]      default 65535, with the peers
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/boot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string row_text(uint32_t n) {
  const unsigned day = 1 + n % 28, month = 1 + n % 12, year = 1950 + n % 60;
  char line[160];
  std::snprintf(line, sizeof line, "\"Name %u, \"\"junior\"\"\",\"City %u\",%u.%02u,%u,%02u/%02u/%04u,%c\r\n", n,
                n % 977, n % 100000, n % 100, n % 9999, month, day, year, n % 3 ? 'T' : 'F');
  return line;
}

// Reads `input` and writes as many bytes as `output` holds, through stdio with its buffers.
double stdio_floor(const fs::path& input, const fs::path& output, const fs::path& scratch) {
  const auto start = Clock::now();
  std::FILE* in = std::fopen(input.c_str(), "rb");
  std::FILE* out = std::fopen(scratch.c_str(), "wb");
  if (in == nullptr || out == nullptr) return -1;
  std::vector<char> buffer(4096);
  uintmax_t left = fs::file_size(output);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    const size_t put = static_cast<size_t>(std::min<uintmax_t>(got, left));
    std::fwrite(buffer.data(), 1, put, out);
    left -= put;
  }
  while (left > 0) {
    const size_t put = static_cast<size_t>(std::min<uintmax_t>(buffer.size(), left));
    std::fwrite(buffer.data(), 1, put, out);
    left -= put;
  }
  std::fclose(in);
  std::fclose(out);
  return seconds_since(start);
}

double convert(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::vector<std::string> line = {"convert", "--quiet"};
  line.insert(line.end(), args.begin(), args.end());
  const auto start = Clock::now();
  const int status = kv::host::run_korvane(line, out, err);
  if (status != 0) std::fprintf(stderr, "convert failed: %s", err.str().c_str());
  return status == 0 ? seconds_since(start) : -1;
}

double timed(const std::string& check, const std::string& command, std::string& note) {
  if (std::system((check + " >/dev/null 2>&1").c_str()) != 0) {
    note = "not installed";
    return -1;
  }
  const auto start = Clock::now();
  const int code = std::system((command + " >/dev/null 2>&1").c_str());
  if (code != 0) note = "failed (cannot write the format?)";
  return code == 0 ? seconds_since(start) : -1;
}

void print_row(const std::string& what, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("  %-46s %10s  %s\n", what.c_str(), "-", note.c_str());
  } else {
    std::printf("  %-46s %10.3f  %s\n", what.c_str(), seconds, note.c_str());
  }
}

struct Conversion {
  const char* what;
  std::string input, output;         // file names in the folder
  std::vector<std::string> options;  // the command's
  const char* soffice_filter;        // --convert-to argument, or nullptr when LibreOffice cannot write it
  const char* sheetjs_type;          // SheetJS bookType
  const char* gnumeric_exporter;     // ssconvert --export-type, or nullptr for the extension's
};

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  const bool peers = !(argc > 2 && std::string(argv[2]) == "--no-peers");
  const fs::path dir = fs::temp_directory_path() / ("korvane-convert-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream csv(dir / "bench.csv", std::ios::binary);
    csv << "NAME,CITY,AMOUNT,COUNT,SINCE,ACTIVE\r\n";
    for (uint32_t n = 1; n <= rows; ++n) csv << row_text(n);
  }
  std::printf("input: %u rows of 6 fields, %ju bytes\n", rows, fs::file_size(dir / "bench.csv"));
  const Conversion conversions[] = {
      {"CSV -> DBF", "bench.csv", "bench.dbf", {}, "dbf", "dbf", nullptr},
      {"DBF -> CSV", "bench.dbf", "back.csv", {}, "csv", "csv", nullptr},
      {"DBF -> WK1, first 2,048 rows", "bench.dbf", "bench.wk1", {"--records", "1-2048"}, nullptr, "wk1", nullptr},
      {"DBF -> SLK", "bench.dbf", "bench.slk", {}, "slk", "sylk", "Gnumeric_sylk:sylk"},
  };
  const std::string node = "NODE_PATH=" + std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules node -e ";
  for (const Conversion& c : conversions) {
    std::printf("\n%s\n", c.what);
    std::vector<std::string> args = c.options;
    args.push_back((dir / c.input).string());
    args.push_back((dir / c.output).string());
    const double ours = convert(args);
    print_row("korvane convert", ours);
    const double floor = ours < 0 ? -1 : stdio_floor(dir / c.input, dir / c.output, dir / "floor.bin");
    print_row("buffered stdio, the same bytes in and out", floor,
              floor > 0 ? "korvane " + std::to_string(ours / floor).substr(0, 5) + "x the floor" : "");
    if (!peers) continue;
    const std::string in = "'" + (dir / c.input).string() + "'";
    double fastest = -1;
    auto peer = [&](const std::string& what, const std::string& check, const std::string& command) {
      std::string note;
      const double seconds = timed(check, command, note);
      if (seconds > 0 && (fastest < 0 || seconds < fastest)) fastest = seconds;
      print_row(what, seconds, note);
    };
    if (c.soffice_filter != nullptr) {
      peer("LibreOffice (soffice --convert-to)", "command -v soffice",
           "soffice -env:UserInstallation=file://" + dir.string() + "/lo-profile --headless --convert-to " +
               c.soffice_filter + " --outdir '" + (dir / "lo").string() + "' " + in);
    } else {
      print_row("LibreOffice (soffice --convert-to)", -1, "does not write the format");
    }
    const std::string gnumeric_out = "'" + (dir / ("gnumeric-" + c.output)).string() + "'";
    peer("Gnumeric (ssconvert)", "command -v ssconvert",
         "ssconvert " + std::string(c.gnumeric_exporter ? std::string("-T ") + c.gnumeric_exporter + " " : "") + in +
             " " + gnumeric_out);
    peer("SheetJS (xlsx) readFile + writeFile",
         "test -d " + std::string(KV_SOURCE_DIR) + "/tests/peers/node_modules/xlsx",
         node + "\"const X=require('xlsx');X.writeFile(X.readFile(process.argv[1]),process.argv[2],{bookType:'" +
             c.sheetjs_type + "'})\" " + in + " '" + (dir / ("sheetjs-" + c.output)).string() + "'");
    if (fastest > 0 && ours > 0)
      std::printf("  fastest peer %.3f s: korvane convert %.1fx faster\n", fastest, fastest / ours);
  }
  fs::remove_all(dir);
  return 0;
}
