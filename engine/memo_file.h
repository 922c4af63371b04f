// Memo files: free text of memo fields, written once each at the end of the file in 512-byte blocks.
//
// Layout:
//   where              size      meaning
//   block 0, 0-3       4         next free block number (little-endian); 1 in a new file
//   block 0, 4-511     508       no information (zero in files the engine creates)
//   block b >= 1       512 x k   one memo: its text, the NUL after it, then whatever the MemoBuffer
//                                held, up to the end of its k-th block
// A record's memo field holds the first block number as decimal digits right-aligned in 10
// characters; 10 blanks mean no memo. Memos are never rewritten in place or reused.
//
// Invariants:
//   1. A file the engine has written to ends exactly at block `next_free`; a write that finds the
//      file longer than that, or not reaching into block next_free - 1, reports the file corrupt.
//   2. `next_free` only grows while the file is open; close writes it back when it differs from
//      `next_free_as_read`.
//
//   free --open_memo_file--> in use --write_memo (next_free += blocks)--> in use --close_memo_file--> free
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "platform/memory.h"

namespace kv::engine {

inline constexpr int kMemoPoolSize = 3;
inline constexpr uint32_t kMemoBlockBytes = 512;
inline constexpr size_t kBlockNumberChars = 10;

struct MemoControl {
  uint16_t handle = 0;
  uint8_t in_use = 0;
  uint32_t next_free_as_read = 0;
  uint32_t next_free = 0;
};

struct MemoPool {
  std::array<MemoControl, kMemoPoolSize> entries{};
};

int16_t create_memo_file(EngineState& e, std::string_view name);
int16_t open_memo_file(EngineState& e, std::string_view name, MemoControl*& control);
// Rewrites the next-free number when it changed and closes; the pool entry is freed in any case
// once the file handle has been closed.
int16_t close_memo_file(EngineState& e, MemoControl& control);
// Reads 4096 bytes from the block named by the 10-character text into `buffer`.
int16_t read_memo(EngineState& e, MemoControl& control, std::string_view block_number, pc::FarPtr buffer);
// Writes the NUL-terminated text in `buffer` as a new memo; `block_number` gets its first block
// number right-aligned, or stays 10 blanks for an empty text.
int16_t write_memo(EngineState& e, MemoControl& control, pc::FarPtr buffer, std::string& block_number);

// The open memo file of memo slot 0..2, or null.
MemoControl* open_memo(EngineState& e, int slot);
// Rewrites every open memo file's header and closes it (the host's shutdown path).
bool close_all_memo_files(EngineState& e);

}  // namespace kv::engine
