// Index benchmark: a database of 65,535 records (ten fields, 100 bytes) whose 20-character NAME field
// comes in no order; the main menu's index builder (the Index screen's work, without its screens)
// makes an index on NAME, and the seconds are printed beside two figures of the same run: the floor,
// a minimal program that reads the record file, sorts the keys and writes the index pages, and
// SQLite's CREATE INDEX on a table of the same keys (python3's sqlite3 module; the table is made and
// committed first, only the index and its commit are timed). Each figure is the best of five. Nothing
// is checked; the figures are printed.
//
//   build/bench/index_bench [RECORDS]      default 65535
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "kvmain/current_database.h"
#include "kvmain/index_builder.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace {

using namespace kv::client;
using Clock = std::chrono::steady_clock;

constexpr int kRecordBytes = 100;
constexpr int kRuns = 5;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Record n's name: the numbers 0..65535 in a scattered order (40503 is odd, so n * 40503 mod 65536
// visits each of them once).
std::string name_of(uint32_t n) { return "Name " + std::to_string((n * 40503u) % 65536u); }

std::string record_text(uint32_t n) {
  char text[kRecordBytes + 1];
  std::snprintf(text, sizeof text, "%-20s%-25s%-15s%05u%10.2f%6u%04u%02u%02u%c%-8s%-2s", name_of(n).c_str(),
                ("Street " + std::to_string(n)).c_str(), "Springfield", n % 100000, n * 0.75, n % 1000, 1950 + n % 70,
                1 + n % 12, 1 + n % 28, n % 2 ? 'T' : 'F', "CODE", "NB");
  return std::string(text, kRecordBytes);
}

struct Column {
  const char* name;
  char type;
  uint8_t width, decimals;
};
constexpr Column kColumns[] = {
    {"NAME", 'C', 20, 0}, {"STREET", 'C', 25, 0}, {"CITY", 'C', 15, 0},  {"ZIP", 'C', 5, 0},  {"AMOUNT", 'N', 10, 2},
    {"COUNT", 'N', 6, 0}, {"SINCE", 'D', 8, 0},   {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 8, 0}, {"NOTE", 'C', 2, 0}};

// A PC whose drive C: is a fresh folder holding BENCH.DBF, with the engine resident.
class IndexBench {
 public:
  explicit IndexBench(uint32_t records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-index-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    kv::engine::register_engine(programs_);
    std::ofstream(folder_ / "KVRTI.EXE") << kv::pc::program_file_text(kv::engine::kEngineProgram);
    kv::pc::MachineConfig config;
    config.sound = false;
    config.drives.push_back(kv::pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<kv::pc::Machine>(config, programs_, no_keys_);
    pc_->loader().exec("C:\\KVRTI.EXE", "");
    shared_ = &kv::common::shared_block(*pc_);
    kv::common::set_start_values(*shared_, kv::common::StartValues{});
    shared_->data_drive = "C:";
    shared_->data_path = "\\";
    write_records(records);
  }
  ~IndexBench() {
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& folder() const { return folder_; }

  // Seconds of one build of BYNAME through the main menu's builder; negative when it failed.
  double build() {
    kv::kvmain::CurrentDatabase database(*pc_, *shared_);
    if (!database.open("BENCH").ok()) return -1;
    uint16_t key_segment = 0;
    far_allocate(*pc_, key_segment, 256);
    kv::kvmain::IndexPlan plan{"BYNAME", "NAME", kv::kvmain::CompileExpression("NAME", *shared_)};
    const auto start = Clock::now();
    const kv::kvmain::Outcome built = kv::kvmain::build_index(*pc_, *shared_, database, plan, 0, key_segment, {});
    int16_t s = 0;
    CloseIndex(*pc_, s, 0);
    const double seconds = seconds_since(start);
    far_free(*pc_, key_segment);
    database.close();
    return built.ok() && s == 0 ? seconds : -1;
  }

 private:
  void write_records(uint32_t records) {
    uint16_t fields = 0, record = 0;
    far_allocate(*pc_, fields, 14 * 10);
    far_allocate(*pc_, record, 4096);
    for (int i = 0; i < 10; ++i) {
      const Column& c = kColumns[i];
      copy_padded_to_far(*pc_, fields, static_cast<uint16_t>(14 * i), c.name, 11, '\0');
      copy_to_far(*pc_, fields, static_cast<uint16_t>(14 * i + 11),
                  std::string{c.type, static_cast<char>(c.width), static_cast<char>(c.decimals)});
    }
    int16_t s = 0;
    CreateDataFile(*pc_, s, 0, "C:\\BENCH.DBF", fields, 10);
    SetRecordBuffer(*pc_, s, 0, record);
    OpenDataFile(*pc_, s, 0, "C:\\BENCH.DBF");
    for (uint32_t n = 1; n <= records; ++n) {
      copy_to_far(*pc_, record, 0, record_text(n));
      InsertRecord(*pc_, s, 0, static_cast<uint16_t>(n));
    }
    CloseDataFile(*pc_, s, 0);
    far_free(*pc_, record);
    far_free(*pc_, fields);
  }

  std::filesystem::path folder_;
  kv::pc::ProgramRegistry programs_;
  kv::pc::NoKeys no_keys_;
  std::unique_ptr<kv::pc::Machine> pc_;
  kv::common::SharedBlock* shared_ = nullptr;
};

// --- the floor ------------------------------------------------------------------------------------
// What a program that knows this job and nothing else does: one read of the record file, the keys
// with their record numbers sorted byte by byte, the leaves written full and each level above them
// made from the last key of each page below, one write.
constexpr size_t kKey = 20, kEntry = kKey + 8, kPerPage = 504 / kEntry, kPage = 512;

struct FloorEntry {
  std::array<char, kKey> key;
  uint32_t record;
  bool operator<(const FloorEntry& other) const {
    const int order = std::memcmp(key.data(), other.key.data(), kKey);
    return order != 0 ? order < 0 : record < other.record;
  }
};

void put32(std::string& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::string floor_index(const std::filesystem::path& dbf) {
  std::string bytes(std::filesystem::file_size(dbf), '\0');
  std::FILE* file = std::fopen(dbf.c_str(), "rb");
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  const auto word = [&bytes](size_t at) {
    return static_cast<unsigned char>(bytes[at]) + 256u * static_cast<unsigned char>(bytes[at + 1]);
  };
  const size_t records = word(4), header = word(8), length = word(10);
  std::vector<FloorEntry> level(records);
  for (size_t r = 0; r < records; ++r) {
    std::memcpy(level[r].key.data(), bytes.data() + header + r * length + 1, kKey);
    level[r].record = static_cast<uint32_t>(r + 1);
  }
  std::sort(level.begin(), level.end());
  std::string out(kPage, '\0');
  out.replace(24, 5, "NAME");
  bool leaves = true;
  uint32_t page = 1;
  std::vector<uint32_t> children;
  do {
    std::vector<FloorEntry> above;
    std::vector<uint32_t> pages;
    // Pages of the level as full as the level allows, the entries spread evenly over them, so
    // that no page above the leaves is left with a single child.
    const size_t per_page = leaves ? kPerPage : kPerPage + 1, n = level.size();
    const size_t count_of_pages = std::max<size_t>(1, (n + per_page - 1) / per_page);
    for (size_t p = 0; p < count_of_pages; ++p, ++page) {
      const size_t first = n * p / count_of_pages, count = n * (p + 1) / count_of_pages - first;
      out.resize(kPage * (page + 1), '\0');
      const size_t base = kPage * page;
      put32(out, base, static_cast<uint32_t>(leaves ? count : count - 1));
      for (size_t i = 0; i < count; ++i) {
        const size_t at = base + 4 + i * kEntry;
        put32(out, at, leaves ? 0 : children[first + i]);
        if (!leaves && i + 1 == count) break;  // the rightmost child needs no key
        put32(out, at + 4, leaves ? level[first + i].record : 0);
        std::memcpy(&out[at + 8], level[first + i].key.data(), kKey);
      }
      if (count > 0) above.push_back(level[first + count - 1]);
      pages.push_back(page);
    }
    level = std::move(above);
    children = std::move(pages);
    leaves = false;
  } while (children.size() > 1);
  put32(out, 0, children.front());
  put32(out, 4, page);
  out[12] = static_cast<char>(kKey);
  out[14] = static_cast<char>(kPerPage);
  out[18] = static_cast<char>(kEntry);
  return out;
}

double time_floor(const std::filesystem::path& folder) {
  const auto start = Clock::now();
  const std::string out = floor_index(folder / "BENCH.DBF");
  std::FILE* file = std::fopen((folder / "FLOOR.NDX").c_str(), "wb");
  std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
  return seconds_since(start);
}
// ---------------------------------------------------------------------------------------------------

// Seconds SQLite's CREATE INDEX takes on a table of the same names (python3 prints them); negative
// when python3 or its sqlite3 module is missing.
double time_sqlite(const std::filesystem::path& folder, uint32_t records) {
  const std::string script =
      "import sqlite3,sys,time\n"
      "db=sqlite3.connect(sys.argv[1])\n"
      "db.execute('create table bench(name text)')\n"
      "db.executemany('insert into bench values(?)',(('Name %d'%((n*40503)%65536),) for n in "
      "range(1,int(sys.argv[2])+1)))\n"
      "db.commit()\n"
      "start=time.perf_counter()\n"
      "db.execute('create index byname on bench(name)')\n"
      "db.commit()\n"
      "print(time.perf_counter()-start)\n";
  const std::filesystem::path db = folder / "bench.sqlite";
  std::filesystem::remove(db);
  std::ofstream(folder / "bench.py") << script;
  const std::string command = "python3 '" + (folder / "bench.py").string() + "' '" + db.string() + "' " +
                              std::to_string(records) + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  ::pclose(pipe);
  return seconds;
}

template <typename Run>
double best_of(Run run) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double seconds = run();
    if (seconds >= 0 && (best < 0 || seconds < best)) best = seconds;
  }
  return best;
}

void print_row(const char* what, uint32_t records, double seconds, const char* note = "") {
  if (seconds < 0) {
    std::printf("%-44s %10s %14s  %s\n", what, "-", "-", note);
    return;
  }
  std::printf("%-44s %10.4f %14.0f  %s\n", what, seconds, records / seconds, note);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  IndexBench bench(records);
  std::printf("an index on a 20-character field of %u records, in no order; best of %d\n\n", records, kRuns);
  std::printf("%-44s %10s %14s\n", "what", "seconds", "keys/s");
  const double ours = best_of([&bench] { return bench.build(); });
  print_row("main menu's index builder", records, ours);
  const double floor = best_of([&bench] { return time_floor(bench.folder()); });
  print_row("floor: sort the keys, write the pages", records, floor);
  const double sqlite = best_of([&] { return time_sqlite(bench.folder(), records); });
  print_row("SQLite CREATE INDEX (python3 sqlite3)", records, sqlite, sqlite < 0 ? "python3 sqlite3 missing" : "");
  if (ours > 0 && floor > 0) std::printf("builder / floor: %.1fx\n", ours / floor);
  if (ours > 0 && sqlite > 0) std::printf("builder / SQLite: %.2fx\n", ours / sqlite);
  return 0;
}
