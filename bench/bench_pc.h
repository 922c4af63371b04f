// What the benchmarks share: the package on a PC of its own, and the timing of whole commands.
//
// `BenchPc`: drive C: is a fresh temporary folder holding C:\KORVAN with the program files of the
// engine, KVIMPORT, KVEXPORT and a main menu that does nothing; the engine is resident, C:\KORVAN is
// current, the shared block holds its start values with the data directory C:\. `run` starts a
// program as the main menu would, with a key script on the headless front end, and gives its
// seconds; `make_database` makes the database a benchmark works on. The folder goes with the object. Nothing here
// checks anything: benchmarks print figures.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

namespace kv::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The headless front end with `keys`, noting the moment of every wait for a key, so that a
// benchmark can time the steps between two screens.
class TimedFrontEnd final : public pc::FrontEnd {
 public:
  explicit TimedFrontEnd(const std::string& keys) : inner_(pc::parse_key_script(keys)) {}
  pc::BiosKey wait_key(pc::Machine& machine) override {
    waits.push_back(Clock::now());
    return inner_.wait_key(machine);
  }
  std::optional<pc::BiosKey> poll_key(pc::Machine& machine) override { return inner_.poll_key(machine); }
  bool headless() const override { return true; }
  std::vector<Clock::time_point> waits;

 private:
  pc::HeadlessFrontEnd inner_;
};

// Whether a peer is there (`check` is a command that succeeds when it is).
inline bool installed(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

// Seconds a whole command takes, or a negative number when it failed.
inline double timed(const std::string& command) {
  const auto start = Clock::now();
  const int code = std::system((command + " >/dev/null 2>&1").c_str());
  return code == 0 ? seconds_since(start) : -1;
}

// A field of a benchmark's database.
struct Column {
  const char* name;
  char type;
  uint8_t width, decimals;
};

class BenchPc {
 public:
  explicit BenchPc(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kv-" + tag + "-bench-XXXXXX")).string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(folder_ / "KORVAN");
    engine::register_engine(programs_);
    exporter::register_kvexport(programs_);
    import::register_kvimport(programs_);
    programs_.add(pc::ProgramInfo{"KVMAIN", 0x100, [](pc::ProgramContext&) {}});
    for (const char* program : {"KVRTI", "KVMAIN", "KVEXPORT", "KVIMPORT"}) {
      std::ofstream(folder_ / "KORVAN" / (std::string(program) + ".EXE")) << pc::program_file_text(program);
    }
    pc::MachineConfig config;
    config.sound = false;
    config.start_time = pc::DateTime{2026, 12, 23, 9, 0, 0, 0, 0};
    config.drives.push_back(pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<pc::Machine>(config, programs_, no_keys_);
    pc_->loader().exec("C:\\KORVAN\\KVRTI.EXE", "");
    pc::dos::change_directory(*pc_, "C:\\KORVAN");
    shared_ = &common::shared_block(*pc_);
    common::set_start_values(*shared_, common::StartValues{});
    shared_->data_drive = "C:";
    shared_->data_path = "\\";
  }
  BenchPc(const BenchPc&) = delete;
  BenchPc& operator=(const BenchPc&) = delete;
  ~BenchPc() {
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  pc::Machine& pc() { return *pc_; }
  common::SharedBlock& shared() { return *shared_; }
  const std::filesystem::path& folder() const { return folder_; }

  // One run of `program` (KVIMPORT, KVEXPORT) with `keys`; seconds, or -1 when the program waited
  // for a key after the script ended (its screens then go to standard error when KV_BENCH_SCREENS is
  // set, to show where the keys went wrong).
  double run(const std::string& program, const std::string& keys) {
    pc::HeadlessOptions options;
    options.keep_snapshots = std::getenv("KV_BENCH_SCREENS") != nullptr;
    pc::HeadlessFrontEnd front(pc::parse_key_script(keys), options);
    try {
      return run_with(front, program);
    } catch (const pc::KeysExhausted&) {
      for (const std::string& shot : front.snapshots()) std::fputs(shot.c_str(), stderr);
      std::fprintf(stderr, "%s waited for a key after the script ended\n", program.c_str());
      return -1;
    }
  }

  // One run of `program` with a front end of the caller's (one that notes when it waits, say);
  // seconds. The PC has no keys again afterwards, also when the run throws.
  double run_with(pc::FrontEnd& front, const std::string& program) {
    pc_->set_front_end(front);
    const auto start = Clock::now();
    try {
      pc_->loader().exec("C:\\KORVAN\\" + program + ".EXE", "");
    } catch (...) {
      pc_->set_front_end(no_keys_);
      throw;
    }
    const double seconds = seconds_since(start);
    pc_->set_front_end(no_keys_);
    return seconds;
  }

  // C:\NAME.DBF with `columns` and the records `text_of(1..records)` (each exactly as long as the
  // columns together), written to disk and left open in data slot 0 with its buffers in the shared
  // block, which describes it as the main menu leaves the current database.
  void make_database(const std::string& name, std::span<const Column> columns, uint32_t records,
                     const std::function<std::string(uint32_t)>& text_of) {
    uint16_t fields = 0;
    client::far_allocate(*pc_, fields, static_cast<uint32_t>(14 * columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      client::copy_padded_to_far(*pc_, fields, static_cast<uint16_t>(14 * i), c.name, 11, '\0');
      client::copy_to_far(*pc_, fields, static_cast<uint16_t>(14 * i + 11),
                          std::string{c.type, static_cast<char>(c.width), static_cast<char>(c.decimals)});
    }
    const std::string file = "C:\\" + name + ".DBF";
    int16_t s = 0;
    client::CreateDataFile(*pc_, s, 0, file, fields, static_cast<int16_t>(columns.size()));
    if (shared_->record_buffer_segment[0] == 0) client::far_allocate(*pc_, shared_->record_buffer_segment[0], 4096);
    shared_->slot_buffer_a[0] = fields;
    client::SetRecordBuffer(*pc_, s, 0, shared_->record_buffer_segment[0]);
    client::OpenDataFile(*pc_, s, 0, file);
    for (uint32_t n = 1; n <= records; ++n) {
      client::copy_to_far(*pc_, shared_->record_buffer_segment[0], 0, text_of(n));
      client::InsertRecord(*pc_, s, 0, static_cast<uint16_t>(n));
    }
    client::FlushDataFile(*pc_, s, 0);
    describe_database(name, columns, records);
  }

  // The shared block's description of the current database NAME, with no index.
  void describe_database(const std::string& name, std::span<const Column> columns, uint32_t records) {
    common::SharedBlock& b = *shared_;
    b.field_count = static_cast<int16_t>(columns.size());
    int16_t length = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      b.field_name[i + 1] = columns[i].name;
      b.field_type[i + 1] = columns[i].type;
      b.field_length[i + 1] = columns[i].width;
      b.field_decimals[i + 1] = columns[i].decimals;
      length = static_cast<int16_t>(length + columns[i].width);
    }
    b.record_length = length;
    b.record_count = static_cast<uint16_t>(records);
    b.database_name = name;
    b.record_number = 1;
    b.index_count = 0;
  }

 private:
  std::filesystem::path folder_;
  pc::ProgramRegistry programs_;
  pc::NoKeys no_keys_;
  std::unique_ptr<pc::Machine> pc_;
  common::SharedBlock* shared_ = nullptr;
};

}  // namespace kv::bench
