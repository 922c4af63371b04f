// The engine calls of the export program's record walk, each behind the program's engine call
// wrapper (common/engine_calls.h): a call that comes back has a status the caller can act on: 0, 8,
// 9, 11 (answers, never shown) or a failure the user has seen.
//
// The database is always data slot 0; index k of the index table is engine index slot k - 1.
#pragma once

#include <cstdint>

#include "common/engine_calls.h"

namespace kv::exporter {

inline constexpr int16_t kDataSlot = 0;

class ExportEngine {
 public:
  explicit ExportEngine(common::EngineCalls& calls) : calls_(calls) {}

  int16_t ReadRecord(uint16_t record, int16_t& deleted);
  int16_t IndexTop(int16_t index_slot);
  int16_t IndexBottom(int16_t index_slot);
  int16_t GetIndexInfo(int16_t index_slot, uint16_t segment, int16_t& key_type, int16_t& key_length);
  int16_t NextKey(int16_t index_slot, uint16_t& record);
  int16_t PreviousKey(int16_t index_slot, uint16_t& record);
  int16_t FindKey(int16_t index_slot, uint16_t& record);
  int16_t ReadNextRecord(int16_t index_slot, int16_t& deleted);
  int16_t ReadPreviousRecord(int16_t index_slot, int16_t& deleted);
  int16_t GetCurrentKey(int16_t index_slot, uint16_t& record);

  common::Console& console() { return calls_.console(); }

 private:
  pc::Machine& pc() { return calls_.console().pc; }

  common::EngineCalls& calls_;
};

}  // namespace kv::exporter
