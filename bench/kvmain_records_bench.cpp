// Main-menu record work benchmark: prints, for databases of 1,000, 10,000 and 65,535 records (a name
// of 20 characters and a date), the time to build an index on UPPER(NAME), to walk it against the
// database as the main menu does on opening every index, and to write 1,000 changed records with
// both keys (UPPER(NAME) and the date) kept in step.
//
//   build/bench/kvmain_records_bench    prints the table; nothing is checked
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "kvmain/current_database.h"
#include "kvmain/index_set.h"
#include "kvmain/record_changes.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kEdits = 1000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A PC with drive C: in a fresh folder, the engine resident and the shared block as at start-up.
class BenchPc {
 public:
  BenchPc() {
    // mkdtemp replaces the XXXXXX in place and creates the folder, so the pattern has to be a
    // writable string; each BenchPc thereby gets a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    kv::engine::register_engine(programs_);
    kv::pc::MachineConfig config;
    config.sound = false;
    config.drives.push_back(kv::pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<kv::pc::Machine>(config, programs_, no_keys_);
    // The engine's program file has to be on drive C: before the exec below can load it.
    std::ofstream(folder_ / "KVRTI.EXE") << kv::pc::program_file_text(kv::engine::kEngineProgram);
    pc_->loader().exec("C:\\KVRTI.EXE", "");
    kv::common::set_start_values(shared(), kv::common::StartValues{});
    // Together these name the root of C:, which is where make_database puts BENCH.DBF.
    shared().data_drive = "C:";
    shared().data_path = "\\";
  }
  ~BenchPc() {
    // The machine goes first, so that it no longer exists when its drive folder is deleted.
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  kv::pc::Machine& pc() { return *pc_; }
  kv::common::SharedBlock& shared() { return kv::common::shared_block(*pc_); }

 private:
  std::filesystem::path folder_;
  kv::pc::ProgramRegistry programs_;
  kv::pc::NoKeys no_keys_;
  std::unique_ptr<kv::pc::Machine> pc_;
};

// Gives a different name for every n below 100,003: that modulus is prime, so the multiplication
// only scatters the order. 1 gives "Name 7919" and 13 gives "Name 2944", each padded with blanks
// to 20 characters. The largest n used, 66,534, keeps the product within 32 bits.
std::string name_of(uint32_t n) {
  char text[21];
  std::snprintf(text, sizeof text, "%-20s", ("Name " + std::to_string((n * 7919) % 100003)).c_str());
  return text;
}

// Creates and fills C:\BENCH.DBF, then closes it so that run can open it by name. Record numbers
// are passed as 16 bits, so records may not exceed 65,535.
void make_database(BenchPc& b, uint32_t records) {
  using namespace kv::client;
  uint16_t table = 0, record = 0;
  // Two field entries of 14 bytes: the name padded with zeros to 11, then type, width and a zero
  // byte. The second entry therefore starts at 14.
  far_allocate(b.pc(), table, 28);
  far_allocate(b.pc(), record, 28);
  copy_padded_to_far(b.pc(), table, 0, "NAME", 11, '\0');
  copy_to_far(b.pc(), table, 11, std::string{'C', 20, 0});
  copy_padded_to_far(b.pc(), table, 14, "JOINED", 11, '\0');
  copy_to_far(b.pc(), table, 25, std::string{'D', 8, 0});
  int16_t s = 0;
  CreateDataFile(b.pc(), s, 0, "C:\\BENCH.DBF", table, 2);
  SetRecordBuffer(b.pc(), s, 0, record);
  OpenDataFile(b.pc(), s, 0, "C:\\BENCH.DBF");
  for (uint32_t n = 1; n <= records; ++n) {
    // Name and date fill the 28 bytes exactly. The dates take only ten values, so the date index
    // holds many equal keys.
    copy_to_far(b.pc(), record, 0, name_of(n) + "1986070" + std::to_string(n % 10));
    InsertRecord(b.pc(), s, 0, static_cast<uint16_t>(n));
  }
  CloseDataFile(b.pc(), s, 0);
  far_free(b.pc(), record);
  far_free(b.pc(), table);
}

void run(uint32_t records) {
  BenchPc b;
  make_database(b, records);
  kv::kvmain::CurrentDatabase database(b.pc(), b.shared());
  kv::kvmain::IndexSet indexes(b.pc(), b.shared());
  if (!database.open("BENCH").ok()) return;
  b.shared().database_name = "BENCH";
  // The build time includes compiling both expressions, but only the name index is created within
  // it.
  auto start = Clock::now();
  const kv::kvmain::IndexPlan plan{"BYNAME", "UPPER(NAME)", kv::kvmain::CompileExpression("UPPER(NAME)", b.shared())};
  const kv::kvmain::IndexPlan dates{"BYDATE", "JOINED", kv::kvmain::CompileExpression("JOINED", b.shared())};
  if (!indexes.create(database, plan, nullptr).ok()) return;
  const double build = ms_since(start);
  if (!indexes.create(database, dates, nullptr).ok()) return;
  start = Clock::now();
  const bool in_step = indexes.check(1, database).ok();
  const double check = ms_since(start);
  kv::kvmain::RecordView before, after;
  start = Clock::now();
  for (uint32_t i = 0; i < kEdits; ++i) {
    // The factor 6151 shares no divisor with 1,000, 10,000 or 65,535, so no record is changed
    // twice. With 1,000 records, i = 1 gives record 152.
    const auto record = static_cast<uint16_t>(1 + (i * 6151) % records);
    database.read(record, before);
    after = before;
    // Numbers past the last record give names not yet in the database, and no record starts with
    // the 1999 date, so both keys change on every edit.
    after.values[0] = name_of(records + i);
    after.values[1] = "19990101";
    kv::kvmain::write_record(b.pc(), b.shared(), indexes, record, before, after);
  }
  const double edits = ms_since(start);
  // An exclamation mark after the check time means that the check did not succeed.
  std::printf("%8u  %10.1f  %10.1f%s  %10.1f  %8.3f\n", records, build, check, in_step ? "" : "!", edits,
              edits / kEdits);
  indexes.close_all();
  database.close();
}

}  // namespace

int main() {
  std::printf(" records  build (ms)  check (ms)  1,000 edits (ms)  per edit (ms)\n");
  for (const uint32_t records : {1000u, 10000u, 65535u}) run(records);
  return 0;
}
