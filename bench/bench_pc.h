// What the benchmarks share: the package on a PC of its own, and the timing of whole commands.
//
// `BenchPc`: drive C: is a fresh temporary folder holding C:\KORVAN with the program files of the
// engine, KVIMPORT, KVEXPORT and a main menu that does nothing; the engine is resident, C:\KORVAN is
// current, the shared block holds its start values with the data directory C:\. `run` starts a
// program as the main menu would, with a key script on the headless front end, and gives its
// seconds. The folder goes with the object. Nothing here checks anything: benchmarks print figures.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// Whether a peer is there (`check` is a command that succeeds when it is).
inline bool installed(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

// Seconds a whole command takes, or a negative number when it failed.
inline double timed(const std::string& command) {
  const auto start = Clock::now();
  const int code = std::system((command + " >/dev/null 2>&1").c_str());
  return code == 0 ? seconds_since(start) : -1;
}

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
    pc_->set_front_end(front);
    const auto start = Clock::now();
    try {
      pc_->loader().exec("C:\\KORVAN\\" + program + ".EXE", "");
    } catch (const pc::KeysExhausted&) {
      for (const std::string& shot : front.snapshots()) std::fputs(shot.c_str(), stderr);
      std::fprintf(stderr, "%s waited for a key after the script ended\n", program.c_str());
      pc_->set_front_end(no_keys_);
      return -1;
    }
    const double seconds = seconds_since(start);
    pc_->set_front_end(no_keys_);
    return seconds;
  }

 private:
  std::filesystem::path folder_;
  pc::ProgramRegistry programs_;
  pc::NoKeys no_keys_;
  std::unique_ptr<pc::Machine> pc_;
  common::SharedBlock* shared_ = nullptr;
};

}  // namespace kv::bench
