// The engine's thin layer over DOS: every file and memory operation of the engine goes through here.
//
// Each operation that fails stores its error byte in DosError and returns -1 (or a null segment).
// After every file call the critical-error flag is inspected: when the engine's INT 24h handler was
// entered during the request, the call counts as failed whatever DOS returned, and DosError is 31h.
// Special cases: a seek to a negative position fails with DosError 1 before DOS is asked; a write of
// 0 bytes succeeds; a short write (disk full) fails with DosError 8; a short read is not an error.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine_state.h"
#include "platform/memory.h"

namespace kv::engine::os {

inline constexpr uint8_t kShortWrite = 8;
inline constexpr uint8_t kCriticalError = 0x31;
inline constexpr uint8_t kNegativeSeek = 1;

int32_t open(EngineState& e, std::string_view name);                                // 3Dh, read/write
int32_t create(EngineState& e, std::string_view name);                              // 3Ch, attribute 0
int32_t close(EngineState& e, uint16_t handle);                                     // 3Eh; 0 on success
int64_t seek(EngineState& e, uint16_t handle, int32_t offset, uint8_t mode);        // 42h; new position
int32_t read(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count);   // 3Fh; bytes read
int32_t write(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count);  // 40h; bytes written
// The same, with the bytes DOS did write in `done` also when the write was short (0 on an error).
int32_t write_counted(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count, uint16_t& done);
// 40h with no bytes: the file ends at its current position (a longer file is cut there).
int32_t cut_here(EngineState& e, uint16_t handle);
int32_t remove(EngineState& e, std::string_view name);  // 41h; 0 on success
// Closes and deletes a file whose creation failed half-way, so that no empty or partial file of that
// name is left; the error registers keep the failure that led here.
void discard_created(EngineState& e, uint16_t handle, std::string_view name);
// The same for a few bytes kept by the engine itself (headers, block numbers), through DOS's transfer
// area.
int32_t read_bytes(EngineState& e, uint16_t handle, std::span<uint8_t> bytes);
int32_t write_bytes(EngineState& e, uint16_t handle, std::span<const uint8_t> bytes);
// 48h for (bytes + 15) / 16 paragraphs; segment:0, or a null pointer when DOS refuses.
pc::FarPtr allocate(EngineState& e, uint32_t bytes);
void release(EngineState& e, pc::FarPtr block);  // 49h
struct Date {
  int year = 0, month = 0, day = 0;
};
Date today(EngineState& e);  // 2Ah

}  // namespace kv::engine::os
