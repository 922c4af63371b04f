// The engine calls of the export program, each behind the call wrapper: the call is made, the
// engine error screen looks at its status, and the call is made again while the user asks for a
// retry. The exit choice of the error screen runs `leave` (the program's way back to the main menu,
// which never returns), so a call that comes back has a status the caller can act on: 0, 8, 9, 11
// (answers, never shown) or a failure the user has seen.
//
// The database is always data slot 0; index k of the index table is engine index slot k - 1.
#pragma once

#include <cstdint>
#include <functional>

#include "common/console.h"

namespace kv::exporter {

inline constexpr int16_t kDataSlot = 0;

class ExportEngine {
 public:
  ExportEngine(common::Console& console, std::function<void()> leave) : console_(console), leave_(std::move(leave)) {}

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

  common::Console& console() { return console_; }

 private:
  // Makes the call (which sets the status it is given) behind the wrapper.
  int16_t Call(const std::function<void(int16_t& status)>& call);

  common::Console& console_;
  std::function<void()> leave_;
};

}  // namespace kv::exporter
