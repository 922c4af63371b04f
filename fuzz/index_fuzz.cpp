// Fuzz target: arbitrary bytes opened as an index file, then worked on through the engine's
// requests: information, walks forwards and backwards, finds (folded and exact), the current key,
// find entry, adds and deletes that split and merge pages, flush, close, and a walk after reopening.
// A damaged index may fail any request with an error status; none may crash, hang, or write outside
// the engine's and the client's buffers (the sanitizers watch). Each walk goes to its end: the
// engine must end it with a status before it has delivered more keys than a file of that size can
// hold (a damaged tree may be a lattice whose in-order walk would be very long without ever
// looping); a walk that gets that far is a finding, and the target aborts.
//
// tests/engine/index_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and replays
// the corpus, the public indexes and every input kept in tests/fixtures/fuzz/index/.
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
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"

namespace kv::fuzz {
namespace {

using namespace kv::client;

constexpr size_t kPageBytes = 512;
constexpr size_t kMostEntriesPerPage = 504 / 9;  // the smallest entry: a 1-byte key

const std::filesystem::path& index_folder() {
  static const std::filesystem::path folder = make_engine_folder("kv-index-fuzz");
  return folder;
}

struct Session {
  pc::Machine& pc;
  uint16_t key_buffer = 0;
  uint16_t info_buffer = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;

  // Key bytes taken from the input at `at`, so that finds and adds hit keys the file holds.
  void put_key(size_t at, size_t length) {
    std::string key(length, ' ');
    for (size_t i = 0; i < length && size > 0; ++i) key[i] = static_cast<char>(data[(at + i) % size]);
    copy_to_far(pc, key_buffer, 0, key);
  }
  // `pages`: the most pages the file has had (it grows with the adds).
  void walk(bool forward, size_t pages) {
    int16_t s = 0;
    uint16_t record = 0;
    forward ? IndexTop(pc, s, 0) : IndexBottom(pc, s, 0);
    const size_t most = (pages + 1) * kMostEntriesPerPage;
    for (size_t i = 0; i <= most; ++i) {
      forward ? NextKey(pc, s, 0, record) : PreviousKey(pc, s, 0, record);
      if (s != 0) return;
    }
    std::abort();  // more keys than the file can hold: the walk would run on
  }
};

void search(Session& x, size_t key_length) {
  int16_t s = 0;
  uint16_t record = 0;
  for (int exact = 0; exact <= 1; ++exact) {
    SetExactCompare(x.pc, 0, static_cast<int16_t>(exact));
    for (size_t i = 0; i < 6; ++i) {
      x.put_key(512 + 4 + 8 + i * 97, key_length);
      FindKey(x.pc, s, 0, record);
      GetCurrentKey(x.pc, s, 0, record);
      NextKey(x.pc, s, 0, record);
      PreviousKey(x.pc, s, 0, record);
      FindKeyEntry(x.pc, s, 0, record);
    }
  }
  SetExactCompare(x.pc, 0, 0);
}

void change(Session& x, size_t key_length) {
  int16_t s = 0;
  for (uint16_t i = 0; i < 48; ++i) {
    x.put_key(i * 13u, key_length);
    AddKey(x.pc, s, 0, static_cast<uint16_t>(i % 7 + 1));
  }
  for (uint16_t i = 0; i < 48; i += 2) {
    x.put_key(i * 13u, key_length);
    DeleteKey(x.pc, s, 0, static_cast<uint16_t>(i % 7 + 1));
  }
  x.put_key(512 + 12, key_length);
  DeleteKey(x.pc, s, 0, 1);
}

}  // namespace

int run_index(const uint8_t* data, size_t size) {
  std::ofstream(index_folder() / "FUZZ.NDX", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  pc::ProgramRegistry programs;
  engine::register_engine(programs);
  pc::MachineConfig config;
  config.start_time = pc::DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
  config.sound = false;
  config.drives.push_back(pc::DriveSpec{'C', {index_folder()}, false, std::nullopt});
  pc::NoKeys no_keys;
  pc::Machine pc(config, programs, no_keys);
  pc.loader().exec("C:\\KVRTI.EXE", "");
  Session x{pc};
  x.data = data;
  x.size = size;
  far_allocate(pc, x.key_buffer, 256);
  far_allocate(pc, x.info_buffer, 512);
  int16_t s = 0;
  SetKeyBuffer(pc, s, 0, x.key_buffer);
  OpenIndex(pc, s, 0, "C:\\FUZZ.NDX");
  if (s != 0) return 0;
  int16_t type = 0, length = 0;
  GetIndexInfo(pc, s, 0, x.info_buffer, type, length);
  size_t key_length = size > 12 ? data[12] : 8;
  const size_t pages = size / kPageBytes + 1;
  x.walk(true, pages);
  x.walk(false, pages);
  search(x, key_length);
  change(x, key_length);
  FlushIndex(pc, s, 0);
  const size_t grown = std::filesystem::file_size(index_folder() / "FUZZ.NDX") / kPageBytes + 1;
  x.walk(true, grown);
  CloseIndex(pc, s, 0);
  OpenIndex(pc, s, 0, "C:\\FUZZ.NDX");
  if (s == 0) {
    x.walk(true, grown);
    CloseIndex(pc, s, 0);
  }
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_index(data, size); }
#endif
