// Pellmark II and PFS benchmark: a database of 65,535 records of three fields is exported in both
// formats through KVEXPORT's screens on the headless front end and imported back through KVIMPORT's,
// each timed from the program's start to its chain to the main menu. Beside them, in the same run:
// the codecs alone in memory, and the same numbers of bytes written and read with plain buffered
// file calls, once through the host's stdio and once through the emulated DOS (the program's
// BASIC-style files, 512 bytes at a time, and a DOS read in 4 KB pieces). A PFS file has block
// numbers for 65,472 blocks, so it holds at most 65,471 one-block records: the rest are left out,
// and the figures say how many were written. Nothing is checked; the figures are printed.
//
//   build/bench/pellmark_pfs_bench [RECORDS]      default 65535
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
#include "common/basic_file_io.h"
#include "common/basic_files.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "formats/pfs_reader.h"
#include "formats/pfs_writer.h"
#include "import/kvimport.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using kv::bench::seconds_since;

using namespace kv::client;
using Clock = std::chrono::steady_clock;

using kv::bench::Column;
constexpr Column kColumns[] = {{"NAME", 'C', 12, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}};
constexpr int kRecordBytes = 30;

std::string record_text(uint32_t n) {
  char text[kRecordBytes + 1];
  std::snprintf(text, sizeof text, "%-12s%-10s%8.2f", ("Name " + std::to_string(n)).c_str(),
                n % 3 ? "Springfld" : "Oslo", (n % 100000) * 0.25);
  return std::string(text, kRecordBytes);
}

// A PC whose drive C: is a fresh folder, with the engine resident and the database BENCH open in
// data slot 0, as the main menu leaves it.
class Bench {
 public:
  explicit Bench(uint32_t records) : records_(records), box_("pellmark-pfs"), pc_(&box_.pc()), shared_(&box_.shared()) {
    far_allocate(*pc_, shared_->buffer_segment, 4096);
  }

  kv::pc::Machine& pc() { return *pc_; }
  const std::filesystem::path& folder() const { return box_.folder(); }

  void build() { box_.make_database("BENCH", kColumns, records_, record_text); }

  // One run of `program` with `keys`; seconds.
  double run(const char* program, const std::string& keys) { return box_.run(program, keys); }

  // The records of C:\NAME.DBF, read through the engine in data slot 1.
  uint16_t count_of(const std::string& name) {
    int16_t s = 0;
    OpenDataFile(*pc_, s, 1, "C:\\" + name + ".DBF");
    uint16_t count = 0;
    GetRecordCount(*pc_, s, 1, count);
    CloseDataFile(*pc_, s, 1);
    return count;
  }

 private:
  uint32_t records_;
  kv::bench::BenchPc box_;
  kv::pc::Machine* pc_;
  kv::common::SharedBlock* shared_;
};

uintmax_t size_of(const std::filesystem::path& p) {
  return std::filesystem::exists(p) ? std::filesystem::file_size(p) : 0;
}

// Plain buffered calls of the host: `bytes` written in pieces of `piece`, then read back.
void host_baseline(const std::filesystem::path& file, uintmax_t bytes, size_t piece, double& write_s, double& read_s) {
  const std::string chunk(piece, 'x');
  auto start = Clock::now();
  FILE* out = std::fopen(file.c_str(), "wb");
  for (uintmax_t done = 0; done < bytes; done += piece) std::fwrite(chunk.data(), 1, piece, out);
  std::fclose(out);
  write_s = seconds_since(start);
  std::string buffer(4096, '\0');
  start = Clock::now();
  FILE* in = std::fopen(file.c_str(), "rb");
  while (std::fread(buffer.data(), 1, buffer.size(), in) > 0) {
  }
  std::fclose(in);
  read_s = seconds_since(start);
  std::filesystem::remove(file);
}

// The same through the emulated DOS: PRINT # of `piece` bytes at a time, then DOS reads of 4 KB.
void dos_baseline(kv::pc::Machine& pc, uintmax_t bytes, size_t piece, double& write_s, double& read_s) {
  const std::string chunk(piece, 'x');
  auto start = Clock::now();
  {
    kv::common::BasicFiles files(pc);
    files.open(1, "C:\\BASELINE.TMP", kv::common::FileMode::output);
    for (uintmax_t done = 0; done < bytes; done += piece) files.print(1, chunk);
    files.close(1);
  }
  write_s = seconds_since(start);
  std::vector<uint8_t> buffer(4096);
  start = Clock::now();
  const uint16_t handle = kv::common::file_io::open(pc, "C:\\BASELINE.TMP", kv::pc::dos::kReadOnly, "bench");
  while (kv::common::file_io::read(pc, handle, buffer, "bench") > 0) {
  }
  kv::common::file_io::close(pc, handle, "bench");
  read_s = seconds_since(start);
}

void row(const char* what, double seconds, uint32_t records, const std::string& note = "") {
  std::printf("%-46s %9.3f %12.0f  %s\n", what, seconds, records / seconds, note.c_str());
}

// The PFS codec alone: the records written into memory, then the three passes over them.
void pfs_codec(uint32_t records) {
  kv::formats::MemoryRandomSink sink;
  auto start = Clock::now();
  kv::formats::PfsWriter writer(sink);
  const kv::formats::PfsFormField form[] = {{"NAME", 12}, {"CITY", 10}, {"AMOUNT", 8}};
  writer.write_form(form);
  for (uint32_t n = 1; n <= records; ++n) {
    const std::string text = record_text(n);
    const std::string_view v[] = {std::string_view(text).substr(0, 12), std::string_view(text).substr(12, 10),
                                  std::string_view(text).substr(22)};
    writer.write_record(v);
  }
  writer.finish();
  row("PFS codec, write in memory", seconds_since(start), writer.report().records_written);
  start = Clock::now();
  kv::formats::MemoryRandomSource source(sink.bytes());
  kv::formats::PfsReader reader(source);
  const kv::formats::PfsExamination ex = kv::formats::examine_pfs(reader, nullptr);
  kv::formats::PfsRecordWalk walk(reader, ex.first_record);
  kv::formats::PfsGroup g;
  uint32_t read = 0;
  while (walk.next(g)) ++read;
  row("PFS codec, read (three passes) in memory", seconds_since(start), read);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  Bench bench(records);
  bench.build();
  const std::filesystem::path& dir = bench.folder();
  std::printf("database: %u records of 3 fields (%d bytes)\n\n", records, kRecordBytes);
  std::printf("%-46s %9s %12s\n", "what", "seconds", "records/s");

  const double pmk_out = bench.run("KVEXPORT", "A{Enter}{F10}{F3}{F10}{Enter}");
  const uintmax_t pmk_bytes = size_of(dir / "BENCHIX.DTA");
  row("KVEXPORT, Pellmark II", pmk_out, records, std::to_string(pmk_bytes) + " bytes of records");
  const double pfs_out = bench.run("KVEXPORT", "P{Enter}{F10}{F3}{F10}{Enter}");
  const uintmax_t pfs_bytes = size_of(dir / "BENCH");
  row("KVEXPORT, PFS", pfs_out, records, std::to_string(pfs_bytes) + " bytes");

  for (const char* role : {"HD", "IX", "DR"}) {
    std::filesystem::rename(dir / (std::string("BENCH") + role + ".DTA"), dir / (std::string("PMKDB") + role + ".DTA"));
  }
  std::filesystem::rename(dir / "BENCH", dir / "PFSDB");
  const double pmk_in = bench.run("KVIMPORT", "AB{F10}{Enter}{F10}{Enter}{Enter}");
  const uint16_t pmk_count = bench.count_of("PMKDB");
  row("KVIMPORT, Pellmark II", pmk_in, pmk_count, std::to_string(pmk_count) + " records imported");
  const double pfs_in = bench.run("KVIMPORT", "P{F10}{Enter}{F10}{Enter}{Enter}");
  const uint16_t pfs_count = bench.count_of("PFSDB");
  row("KVIMPORT, PFS", pfs_in, pfs_count, std::to_string(pfs_count) + " records imported");

  std::printf("\n");
  pfs_codec(records);

  double w = 0, r = 0;
  std::printf("\nthe same bytes with plain buffered file calls\n");
  host_baseline(dir / "host.tmp", pmk_bytes, kRecordBytes + 3, w, r);
  std::printf("  host stdio, Pellmark II records: write %.4f s, read %.4f s\n", w, r);
  host_baseline(dir / "host.tmp", pfs_bytes, kv::formats::kPfsBlockBytes, w, r);
  std::printf("  host stdio, PFS file:            write %.4f s, read %.4f s\n", w, r);
  double dw = 0, dr = 0;
  dos_baseline(bench.pc(), pmk_bytes, kRecordBytes + 3, dw, dr);
  std::printf("  DOS files, Pellmark II records:  write %.4f s, read %.4f s  (export %.1fx, import %.1fx of them)\n",
              dw, dr, pmk_out / dw, pmk_in / dr);
  dos_baseline(bench.pc(), pfs_bytes, kv::formats::kPfsBlockBytes, dw, dr);
  std::printf("  DOS files, PFS file:             write %.4f s, read %.4f s  (export %.1fx, import %.1fx of them)\n",
              dw, dr, pfs_out / dw, pfs_in / dr);
  // An import reads its source and writes the new database: both sets of bytes together.
  double sw = 0, sr = 0, bw = 0, br = 0;
  dos_baseline(bench.pc(), pmk_bytes, kRecordBytes + 3, sw, sr);
  dos_baseline(bench.pc(), size_of(dir / "PMKDB.DBF"), kRecordBytes + 1, bw, br);
  std::printf("  DOS files, Pellmark II records read + the new database written: %.4f s  (import %.1fx)\n", sr + bw,
              pmk_in / (sr + bw));
  dos_baseline(bench.pc(), pfs_bytes, kv::formats::kPfsBlockBytes, sw, sr);
  dos_baseline(bench.pc(), size_of(dir / "PFSDB.DBF"), kRecordBytes + 1, bw, br);
  std::printf("  DOS files, PFS file read + the new database written:           %.4f s  (import %.1fx)\n", sr + bw,
              pfs_in / (sr + bw));
  return 0;
}
