// Engine benchmark: prints, for files of 1,000, 10,000 and 65,535 records of ten fields (a 101-byte
// record), the time to append every record and close, to read every record in order, to write and
// read back 1,000 memos, and what the host takes to write the same bytes in 16 KB pieces. The index
// figures (build by AddKey in random order on a 20-character key, walk with NextKey, 10,000 FindKey,
// delete half the keys) are measured by the functions marked "index figures" below.
//
//   build/bench/engine_bench            prints the table; nothing is checked
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "engine/kvrti.h"
#include "platform/machine.h"

namespace {

using namespace kv::client;
using Clock = std::chrono::steady_clock;

constexpr int kMemos = 1000;

struct BenchField {
  const char* name;
  char type;
  uint8_t length, decimals;
};
constexpr BenchField kFields[] = {
    {"FIRST", 'C', 20, 0}, {"LAST", 'C', 20, 0},  {"CITY", 'C', 15, 0}, {"AMOUNT", 'N', 10, 2}, {"NUMBER", 'N', 8, 0},
    {"BORN", 'D', 8, 0},   {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 10, 0}, {"QTY", 'N', 6, 0},     {"STATE", 'C', 2, 0}};
constexpr int kRecordBytes = 100;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A PC with drive C: in a fresh folder and the engine resident.
class BenchPc {
 public:
  BenchPc() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    kv::engine::register_engine(programs_);
    kv::pc::MachineConfig config;
    config.sound = false;
    config.drives.push_back(kv::pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<kv::pc::Machine>(config, programs_, no_keys_);
    std::ofstream(folder_ / "KVRTI.EXE") << kv::pc::program_file_text(kv::engine::kEngineProgram);
    pc_->loader().exec("C:\\KVRTI.EXE", "");
    far_allocate(*pc_, record_, 4096);
    far_allocate(*pc_, memo_, 4096);
    far_allocate(*pc_, fields_, 14 * 10);
    int16_t s = 0;
    SetRecordBuffer(*pc_, s, 0, record_);
    SetMemoBuffer(*pc_, s, 0, memo_);
  }
  ~BenchPc() {
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  kv::pc::Machine& pc() { return *pc_; }
  uint16_t record() const { return record_; }
  uint16_t memo() const { return memo_; }
  uint16_t fields() const { return fields_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  kv::pc::ProgramRegistry programs_;
  kv::pc::NoKeys no_keys_;
  std::unique_ptr<kv::pc::Machine> pc_;
  uint16_t record_ = 0, memo_ = 0, fields_ = 0;
};

std::string record_text(uint32_t n) {
  char text[kRecordBytes + 1];
  std::snprintf(text, sizeof text, "%-20s%-20s%-15s%10.2f%8u%8s%c%-10s%6u%-2s", ("First" + std::to_string(n)).c_str(),
                ("Last" + std::to_string(n % 977)).c_str(), "Springfield", n * 1.25, n, "19991231", 'T', "CODE",
                n % 1000, "XY");
  return std::string(text, kRecordBytes);
}

void create_file(BenchPc& b, const std::string& name) {
  for (int i = 0; i < 10; ++i) {
    copy_padded_to_far(b.pc(), b.fields(), static_cast<uint16_t>(14 * i), kFields[i].name, 11, '\0');
    copy_to_far(
        b.pc(), b.fields(), static_cast<uint16_t>(14 * i + 11),
        std::string{kFields[i].type, static_cast<char>(kFields[i].length), static_cast<char>(kFields[i].decimals)});
  }
  int16_t s = 0;
  CreateDataFile(b.pc(), s, 0, name, b.fields(), 10);
}

double append_and_close(BenchPc& b, uint32_t records) {
  create_file(b, "C:\\BENCH.DBF");
  int16_t s = 0;
  OpenDataFile(b.pc(), s, 0, "C:\\BENCH.DBF");
  std::vector<std::string> texts;
  for (uint32_t n = 1; n <= records; ++n) texts.push_back(record_text(n));
  auto start = Clock::now();
  for (uint32_t n = 1; n <= records; ++n) {
    copy_to_far(b.pc(), b.record(), 0, texts[n - 1]);
    InsertRecord(b.pc(), s, 0, static_cast<uint16_t>(n));
  }
  CloseDataFile(b.pc(), s, 0);
  return ms_since(start);
}

double read_in_order(BenchPc& b, uint32_t records) {
  int16_t s = 0, deleted = 0;
  OpenDataFile(b.pc(), s, 0, "C:\\BENCH.DBF");
  std::string text(kRecordBytes, ' ');
  auto start = Clock::now();
  for (uint32_t n = 1; n <= records; ++n) {
    ReadRecord(b.pc(), s, 0, static_cast<uint16_t>(n), deleted);
    copy_from_far(b.pc(), b.record(), 0, text);
  }
  double ms = ms_since(start);
  CloseDataFile(b.pc(), s, 0);
  return ms;
}

double memos_written_and_read(BenchPc& b) {
  int16_t s = 0;
  CreateMemoFile(b.pc(), s, "C:\\BENCH.DBT");
  OpenMemoFile(b.pc(), s, 0, "C:\\BENCH.DBT");
  std::vector<std::string> numbers;
  std::string text(300, 'm');
  auto start = Clock::now();
  for (int i = 0; i < kMemos; ++i) {
    copy_to_far(b.pc(), b.memo(), 0, text + "\x1A\x1A" + std::string(1, '\0'));
    std::string number(10, ' ');
    WriteMemo(b.pc(), s, 0, number);
    numbers.push_back(number);
  }
  for (const std::string& number : numbers) ReadMemo(b.pc(), s, 0, number);
  double ms = ms_since(start);
  CloseMemoFile(b.pc(), s, 0);
  return ms;
}

// The host writing the bytes of the finished record file in 16 KB pieces.
double raw_write(BenchPc& b) {
  std::ifstream in(b.folder() / "BENCH.DBF", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto start = Clock::now();
  std::FILE* out = std::fopen((b.folder() / "RAW.BIN").c_str(), "wb");
  for (size_t at = 0; at < bytes.size(); at += 16384) {
    std::fwrite(bytes.data() + at, 1, std::min<size_t>(16384, bytes.size() - at), out);
  }
  std::fclose(out);
  return ms_since(start);
}

// --- index figures --------------------------------------------------------------------------------
// An index on the records' 20-character FIRST field: AddKey of every key in random order (and the
// close that writes the file), a NextKey walk, 10,000 FindKey of random keys, DeleteKey of half the
// keys (and the close). The steps share the keys and their order through IndexRun.
struct IndexRun {
  uint16_t key_buffer = 0;
  std::vector<std::string> keys;  // keys[n - 1] is the key of record n
  std::vector<uint32_t> order;    // record numbers in the order they were added
};

IndexRun& index_run() {
  static IndexRun run;
  return run;
}

void put_key(BenchPc& b, const std::string& key) { copy_to_far(b.pc(), index_run().key_buffer, 0, key); }

std::optional<double> index_build(BenchPc& b, uint32_t records) {
  IndexRun& run = index_run();
  run = IndexRun{};
  far_allocate(b.pc(), run.key_buffer, 256);
  int16_t s = 0;
  SetKeyBuffer(b.pc(), s, 0, run.key_buffer);
  CreateIndex(b.pc(), s, "C:\\BENCH.NDX", "FIRST", 20, 'C');
  OpenIndex(b.pc(), s, 0, "C:\\BENCH.NDX");
  if (s != 0) return std::nullopt;
  for (uint32_t n = 1; n <= records; ++n) {
    run.keys.push_back(record_text(n).substr(0, 20));
    run.order.push_back(n);
  }
  std::mt19937 random(records);
  std::shuffle(run.order.begin(), run.order.end(), random);
  auto start = Clock::now();
  for (uint32_t n : run.order) {
    put_key(b, run.keys[n - 1]);
    AddKey(b.pc(), s, 0, static_cast<uint16_t>(n));
  }
  CloseIndex(b.pc(), s, 0);
  double ms = ms_since(start);
  OpenIndex(b.pc(), s, 0, "C:\\BENCH.NDX");
  return s == 0 ? std::optional<double>(ms) : std::nullopt;
}

std::optional<double> index_walk(BenchPc& b, uint32_t records) {
  int16_t s = 0;
  uint16_t record = 0;
  uint32_t walked = 0;
  auto start = Clock::now();
  IndexTop(b.pc(), s, 0);
  for (NextKey(b.pc(), s, 0, record); s == 0; NextKey(b.pc(), s, 0, record)) ++walked;
  double ms = ms_since(start);
  return walked == records ? std::optional<double>(ms) : std::nullopt;
}

std::optional<double> index_find(BenchPc& b, uint32_t records) {
  IndexRun& run = index_run();
  std::mt19937 random(7);
  std::vector<uint32_t> wanted;
  for (int i = 0; i < 10000; ++i) wanted.push_back(static_cast<uint32_t>(1 + random() % records));
  int16_t s = 0;
  uint16_t record = 0;
  int found = 0;
  auto start = Clock::now();
  for (uint32_t n : wanted) {
    put_key(b, run.keys[n - 1]);
    FindKey(b.pc(), s, 0, record);
    found += s == 0 && record == n;
  }
  double ms = ms_since(start);
  return found == 10000 ? std::optional<double>(ms) : std::nullopt;
}

std::optional<double> index_delete_half(BenchPc& b, uint32_t records) {
  IndexRun& run = index_run();
  int16_t s = 0;
  int deleted = 0;
  auto start = Clock::now();
  for (uint32_t i = 0; i < records / 2; ++i) {
    uint32_t n = run.order[i];
    put_key(b, run.keys[n - 1]);
    DeleteKey(b.pc(), s, 0, static_cast<uint16_t>(n));
    deleted += s == 0;
  }
  CloseIndex(b.pc(), s, 0);
  double ms = ms_since(start);
  return deleted == static_cast<int>(records / 2) && s == 0 ? std::optional<double>(ms) : std::nullopt;
}
// ---------------------------------------------------------------------------------------------------

std::string cell(std::optional<double> ms) {
  if (!ms) return "         -";
  char text[32];
  std::snprintf(text, sizeof text, "%10.1f", *ms);
  return text;
}

}  // namespace

int main() {
  std::printf(
      "records | append+close ms | us/rec | read ms | us/rec | 1000 memos w+r ms | raw 16K write ms | "
      "append/raw | index build | walk | 10000 find | delete half\n");
  for (uint32_t records : {1000u, 10000u, 65535u}) {
    BenchPc b;
    double append = append_and_close(b, records);
    double read = read_in_order(b, records);
    double memos = memos_written_and_read(b);
    double raw = raw_write(b);
    // The index steps build on each other, so they run in this order (not in argument order).
    std::string build = cell(index_build(b, records));
    std::string walk = cell(index_walk(b, records));
    std::string find = cell(index_find(b, records));
    std::string remove = cell(index_delete_half(b, records));
    std::printf("%7u | %15.1f | %6.2f | %7.1f | %6.2f | %17.1f | %16.2f | %10.1f |%s |%s |%s |%s\n", records, append,
                1000 * append / records, read, 1000 * read / records, memos, raw, append / raw, build.c_str(),
                walk.c_str(), find.c_str(), remove.c_str());
  }
  return 0;
}
