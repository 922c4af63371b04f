// The export program's engine calls behind the call wrapper; see export_engine.h.
#include "export/export_engine.h"

#include "client/engine_call.h"
#include "client/engine_client.h"
#include "common/engine_error_screen.h"

namespace kv::exporter {

int16_t ExportEngine::Call(const std::function<void(int16_t& status)>& call) {
  return client::call_engine(
      [&call] {
        int16_t status = 0;
        call(status);
        return status;
      },
      [this](int16_t status) { return common::engine_error_screen(console_, status, leave_); });
}

int16_t ExportEngine::ReadRecord(uint16_t record, int16_t& deleted) {
  return Call([&](int16_t& s) { client::ReadRecord(console_.pc, s, kDataSlot, record, deleted); });
}

int16_t ExportEngine::IndexTop(int16_t index_slot) {
  return Call([&](int16_t& s) { client::IndexTop(console_.pc, s, index_slot); });
}

int16_t ExportEngine::IndexBottom(int16_t index_slot) {
  return Call([&](int16_t& s) { client::IndexBottom(console_.pc, s, index_slot); });
}

int16_t ExportEngine::GetIndexInfo(int16_t index_slot, uint16_t segment, int16_t& key_type, int16_t& key_length) {
  return Call([&](int16_t& s) { client::GetIndexInfo(console_.pc, s, index_slot, segment, key_type, key_length); });
}

int16_t ExportEngine::NextKey(int16_t index_slot, uint16_t& record) {
  return Call([&](int16_t& s) { client::NextKey(console_.pc, s, index_slot, record); });
}

int16_t ExportEngine::PreviousKey(int16_t index_slot, uint16_t& record) {
  return Call([&](int16_t& s) { client::PreviousKey(console_.pc, s, index_slot, record); });
}

int16_t ExportEngine::FindKey(int16_t index_slot, uint16_t& record) {
  return Call([&](int16_t& s) { client::FindKey(console_.pc, s, index_slot, record); });
}

int16_t ExportEngine::ReadNextRecord(int16_t index_slot, int16_t& deleted) {
  return Call([&](int16_t& s) { client::ReadNextRecord(console_.pc, s, kDataSlot, index_slot, deleted); });
}

int16_t ExportEngine::ReadPreviousRecord(int16_t index_slot, int16_t& deleted) {
  return Call([&](int16_t& s) { client::ReadPreviousRecord(console_.pc, s, kDataSlot, index_slot, deleted); });
}

int16_t ExportEngine::GetCurrentKey(int16_t index_slot, uint16_t& record) {
  return Call([&](int16_t& s) { client::GetCurrentKey(console_.pc, s, index_slot, record); });
}

}  // namespace kv::exporter
