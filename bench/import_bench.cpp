// Import benchmark: a delimited ASCII file of 65,535 rows of ten fields (a line of field names in
// front) is imported through KVIMPORT's screens on the headless front end, with the keys a user would
// type, and the rows per second of the examining pass and of the transfer are printed; beside them,
// the time LibreOffice (soffice --headless --convert-to dbf) and SheetJS (the npm package xlsx,
// tests/peers) take to turn the same file into a record file on this machine. A peer that is not
// installed is reported as such. Nothing is checked; the figures are printed.
//
//   build/bench/import_bench [ROWS [--no-peers]]      default 65535, with the peers
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/engine_client.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Menu C, the file list, the first file, the options, the editor and the database name as they
// come, the end screen.
constexpr const char* kKeys = "C{F10}{Enter}{F10}{F10}{Enter}{Enter}";
// The waits between which the two passes run: the options are answered at wait 3 and the editor
// waits at 4; the name is answered at 5 and the end screen waits at 6.
constexpr int kOptionsWait = 3, kEditorWait = 4, kNameWait = 5, kCompleteWait = 6;

double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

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

// The headless front end with the time of each wait for a key.
class TimedFrontEnd final : public kv::pc::FrontEnd {
 public:
  TimedFrontEnd() : inner_(kv::pc::parse_key_script(kKeys)) {}
  kv::pc::BiosKey wait_key(kv::pc::Machine& pc) override {
    waits.push_back(Clock::now());
    return inner_.wait_key(pc);
  }
  std::optional<kv::pc::BiosKey> poll_key(kv::pc::Machine& pc) override { return inner_.poll_key(pc); }
  bool headless() const override { return true; }
  std::vector<Clock::time_point> waits;

 private:
  kv::pc::HeadlessFrontEnd inner_;
};

struct Figures {
  double examine = -1;
  double transfer = -1;
  uint16_t records = 0;
};

// A PC whose drive C: is a fresh folder holding the source file in C:\, with the engine resident.
class ImportBench {
 public:
  explicit ImportBench(uint32_t rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-import-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(folder_ / "KORVAN");
    kv::engine::register_engine(programs_);
    kv::import::register_kvimport(programs_);
    programs_.add(kv::pc::ProgramInfo{"KVMAIN", 0x100, [](kv::pc::ProgramContext&) {}});
    for (const char* program : {"KVRTI", "KVMAIN", "KVIMPORT"}) {
      std::ofstream(folder_ / "KORVAN" / (std::string(program) + ".EXE")) << kv::pc::program_file_text(program);
    }
    std::ofstream(folder_ / "BENCH.ASC", std::ios::binary) << source_text(rows);
    kv::pc::MachineConfig config;
    config.sound = false;
    config.start_time = kv::pc::DateTime{2026, 12, 23, 9, 0, 0, 0, 0};
    config.drives.push_back(kv::pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<kv::pc::Machine>(config, programs_, front_);
    pc_->loader().exec("C:\\KORVAN\\KVRTI.EXE", "");
    kv::pc::dos::change_directory(*pc_, "C:\\KORVAN");
    kv::common::SharedBlock& b = kv::common::shared_block(*pc_);
    kv::common::set_start_values(b, kv::common::StartValues{});
    b.data_drive = "C:";
    b.data_path = "\\";
  }
  ~ImportBench() {
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::filesystem::path& folder() const { return folder_; }

  Figures run() {
    pc_->loader().exec("C:\\KORVAN\\KVIMPORT.EXE", "");
    Figures f;
    const auto& w = front_.waits;
    if (w.size() > kCompleteWait) {
      f.examine = seconds_between(w[kOptionsWait], w[kEditorWait]);
      f.transfer = seconds_between(w[kNameWait], w[kCompleteWait]);
    }
    f.records = kv::common::shared_block(*pc_).record_count;
    return f;
  }

 private:
  std::filesystem::path folder_;
  kv::pc::ProgramRegistry programs_;
  TimedFrontEnd front_;
  std::unique_ptr<kv::pc::Machine> pc_;
};

bool installed(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

// Seconds a peer command takes, or a negative number when it failed.
double timed(const std::string& command) {
  const auto start = Clock::now();
  const int code = std::system((command + " >/dev/null 2>&1").c_str());
  return code == 0 ? seconds_between(start, Clock::now()) : -1;
}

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
  if (peers) print_peers(bench.folder(), rows);
  return 0;
}
