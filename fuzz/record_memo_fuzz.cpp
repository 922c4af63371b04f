// Fuzz target: arbitrary bytes as a record file and as a memo file, worked on through the engine's
// requests: open, count, reads forward and backward, writes, marks, inserts, removes, flush and close,
// then memo reads and writes. A damaged file may fail any request; none may crash, hang, or write
// outside the engine's and the client's buffers (the sanitizers watch).
//
// tests/engine/fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and replays the
// corpus and every input kept in tests/fixtures/fuzz/record_memo/.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "engine/kvrti.h"
#include "engine/record_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace kv::fuzz {
namespace {

using namespace kv::client;

const std::filesystem::path& work_folder() {
  static const std::filesystem::path folder = make_engine_folder("kv-fuzz");
  return folder;
}

void write_file(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(work_folder() / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

uint16_t far_buffer(pc::Machine& pc, uint32_t bytes) {
  uint16_t segment = 0;
  far_allocate(pc, segment, bytes);
  if (segment != 0) pc.memory().fill(pc::linear(segment, 0), 'f', bytes);
  return segment;
}

// Reads backwards from the end, as the index reads do, straight through the engine's routine.
void read_backwards(pc::Machine& pc, uint16_t buffer, uint16_t count) {
  std::shared_ptr<engine::EngineState> e = engine::resident_engine(pc);
  engine::DataFileControl* c = e ? engine::open_data_file(*e, 0) : nullptr;
  if (c == nullptr) return;
  engine::RequestScope scope(*e);
  int16_t deleted = 0;
  for (uint32_t n = count; n > 0 && n + 40 > count; --n) {
    engine::read_record(*e, *c, n, engine::ReadDirection::kBackward, pc::FarPtr{buffer, 0}, deleted);
  }
}

void work_on_records(pc::Machine& pc, uint16_t buffer, const uint8_t* data, size_t size) {
  int16_t s = 0, deleted = 0;
  OpenDataFile(pc, s, 0, "C:\\FUZZ.DBF");
  if (s != 0) return;
  uint16_t count = 0;
  GetRecordCount(pc, s, 0, count);
  int16_t length = 0, fields = 0;
  GetFileStructure(pc, s, 0, buffer, length, fields);
  for (uint16_t n = 0; n <= count && n < 40; ++n) ReadRecord(pc, s, 0, n, deleted);
  read_backwards(pc, buffer, count);
  copy_to_far(pc, buffer, 0, std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
  WriteRecord(pc, s, 0, 2);
  DeleteRecord(pc, s, 0, 3);
  RecallRecord(pc, s, 0, 1);
  InsertRecord(pc, s, 0, 1);
  InsertRecord(pc, s, 0, 2);
  InsertRecord(pc, s, 0, static_cast<uint16_t>(count / 2 + 1));
  InsertRecord(pc, s, 0, static_cast<uint16_t>(count + 4));
  ReadRecord(pc, s, 0, static_cast<uint16_t>(count + 4), deleted);
  RemoveRecord(pc, s, 0, 1);
  RemoveRecord(pc, s, 0, count);
  FlushDataFile(pc, s, 0);
  CloseDataFile(pc, s, 0);
  if (s != 0) CloseDataFile(pc, s, 0);
  OpenDataFile(pc, s, 1, "C:\\FUZZ.DBF");
  GetRecordCount(pc, s, 1, count);
  CloseDataFile(pc, s, 1);
}

void work_on_memos(pc::Machine& pc, uint16_t buffer, const uint8_t* data, size_t size) {
  int16_t s = 0;
  OpenMemoFile(pc, s, 0, "C:\\FUZZ.DBT");
  if (s != 0) return;
  std::string number = size >= 10 ? std::string(reinterpret_cast<const char*>(data), 10) : "         1";
  ReadMemo(pc, s, 0, number);
  ReadMemo(pc, s, 0, "         1");
  copy_to_far(pc, buffer, 0, std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1500)) + '\0');
  std::string block(10, ' ');
  WriteMemo(pc, s, 0, block);
  ReadMemo(pc, s, 0, block);
  WriteMemo(pc, s, 0, block);
  CloseMemoFile(pc, s, 0);
}

}  // namespace

int run_record_memo(const uint8_t* data, size_t size) {
  write_file("FUZZ.DBF", data, size);
  write_file("FUZZ.DBT", data, size);
  pc::ProgramRegistry programs;
  engine::register_engine(programs);
  pc::MachineConfig config;
  config.start_time = pc::DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
  config.sound = false;
  config.drives.push_back(pc::DriveSpec{'C', {work_folder()}, false, std::nullopt});
  pc::NoKeys no_keys;
  pc::Machine pc(config, programs, no_keys);
  pc.loader().exec("C:\\KVRTI.EXE", "");
  uint16_t record = far_buffer(pc, 4096), memo = far_buffer(pc, engine::kMemoBufferBytes);
  int16_t s = 0;
  SetRecordBuffer(pc, s, 0, record);
  SetRecordBuffer(pc, s, 1, record);
  SetMemoBuffer(pc, s, 0, memo);
  work_on_records(pc, record, data, size);
  work_on_memos(pc, memo, data, size);
  engine::close_all_engine_files(pc);
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kv::fuzz::run_record_memo(data, size);
}
#endif
