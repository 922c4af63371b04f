// Everything the resident engine keeps between requests: its registers, the per-slot tables and the
// open files' control blocks.
//
// Invariants:
//   1. A slot pointer is either null or points at an in-use control block of its own pool.
//   2. ErrorLocation and ErrorCode change only when an error is detected (`fail`); a request that
//      succeeds leaves them as they were.
//   3. DosError is cleared at the start of every request except functions 0, 1, 3, 23, 34 and 35.
// The control blocks and their pools belong to the record, index and memo modules (record_file.h,
// index_file.h, memo_file.h); this header only names them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_api.h"
#include "platform/memory.h"

namespace kv::pc {
class Machine;
}

namespace kv::engine {

struct DataFileControl;
struct IndexControl;
struct MemoControl;
struct RecordPool;
struct IndexPool;
struct MemoPool;

struct Registers {
  uint16_t error_location = 0;  // ErrorLocation
  uint16_t error_code = 0;      // ErrorCode
  int16_t exact_compare = 0;    // ExactCompare
  uint8_t dos_error = 0;        // DosError
  bool critical_error = false;  // set by the engine's INT 24h handler during a request
};

// Where the resident engine sits and what it saved; kept by kvrti.cpp, used by RemoveEngine.
struct Residency {
  uint16_t psp = 0;                  // the engine's own PSP: it owns the engine's files and memory
  uint16_t block_paragraphs = 0;     // size of the resident block from the PSP on
  pc::FarPtr handler{};              // INT F5h handler, "GJ58" in the four bytes in front
  pc::FarPtr critical_handler{};     // the engine's INT 24h handler
  pc::FarPtr saved_engine_vector{};  // INT F5h as it was before the engine went resident
  pc::FarPtr caller_critical{};      // the caller's INT 24h, saved at each request entry
  uint16_t caller_psp = 0;           // the caller's PSP, saved at each request entry
  bool installed = false;
  bool removed = false;  // RemoveEngine ran: nothing may touch the block any more
};

struct EngineState {
  explicit EngineState(pc::Machine& machine);
  ~EngineState();

  pc::Machine& pc;
  Registers regs;
  Residency residency;

  std::array<pc::FarPtr, kDataSlots> record_buffer{};
  std::array<pc::FarPtr, kIndexSlots> key_buffer{};
  std::array<int16_t, kIndexSlots> exact_flag{};
  std::array<pc::FarPtr, kMemoSlots> memo_buffer{};
  std::array<pc::FarPtr, kDataSlots> field_table{};

  std::array<DataFileControl*, kDataSlots> data_slot{};
  std::array<IndexControl*, kIndexSlots> index_slot{};
  // Entries CollectKeys gathered for BuildFromKeys, per index slot (index_bulk.cpp).
  std::array<std::vector<uint8_t>, kIndexSlots> collected_keys{};
  std::array<MemoControl*, kMemoSlots> memo_slot{};

  std::unique_ptr<RecordPool> records;
  std::unique_ptr<IndexPool> indexes;
  std::unique_ptr<MemoPool> memos;
};

// Records an error: ErrorLocation := location, ErrorCode := code; returns `status` for the caller to
// pass on.
inline int16_t fail(Registers& regs, int16_t status, uint16_t location, uint16_t code) {
  regs.error_location = location;
  regs.error_code = code;
  return status;
}

}  // namespace kv::engine
