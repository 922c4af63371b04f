// The export program's engine calls behind the call wrapper; see export_engine.h.
#include "export/export_engine.h"

#include "client/engine_call.h"
#include "client/engine_client.h"
#include "common/engine_error_screen.h"

namespace kv::exporter {

int16_t ExportEngine::Call(const std::function<int16_t()>& call) {
  return client::call_engine(call, [this](int16_t status) {
    return common::engine_error_screen(console_, status, leave_);
  });
}

int16_t ExportEngine::ReadRecord(uint16_t record, int16_t& deleted) {
  return Call([&] {
    int16_t s = 0;
    client::ReadRecord(console_.pc, s, kDataSlot, record, deleted);
    return s;
  });
}

int16_t ExportEngine::IndexTop(int16_t index_slot) {
  return Call([&] {
    int16_t s = 0;
    client::IndexTop(console_.pc, s, index_slot);
    return s;
  });
}

int16_t ExportEngine::IndexBottom(int16_t index_slot) {
  return Call([&] {
    int16_t s = 0;
    client::IndexBottom(console_.pc, s, index_slot);
    return s;
  });
}

int16_t ExportEngine::GetIndexInfo(int16_t index_slot, uint16_t segment, int16_t& key_type, int16_t& key_length) {
  return Call([&] {
    int16_t s = 0;
    client::GetIndexInfo(console_.pc, s, index_slot, segment, key_type, key_length);
    return s;
  });
}

int16_t ExportEngine::NextKey(int16_t index_slot, uint16_t& record) {
  return Call([&] {
    int16_t s = 0;
    client::NextKey(console_.pc, s, index_slot, record);
    return s;
  });
}

int16_t ExportEngine::PreviousKey(int16_t index_slot, uint16_t& record) {
  return Call([&] {
    int16_t s = 0;
    client::PreviousKey(console_.pc, s, index_slot, record);
    return s;
  });
}

int16_t ExportEngine::FindKey(int16_t index_slot, uint16_t& record) {
  return Call([&] {
    int16_t s = 0;
    client::FindKey(console_.pc, s, index_slot, record);
    return s;
  });
}

int16_t ExportEngine::ReadNextRecord(int16_t index_slot, int16_t& deleted) {
  return Call([&] {
    int16_t s = 0;
    client::ReadNextRecord(console_.pc, s, kDataSlot, index_slot, deleted);
    return s;
  });
}

int16_t ExportEngine::ReadPreviousRecord(int16_t index_slot, int16_t& deleted) {
  return Call([&] {
    int16_t s = 0;
    client::ReadPreviousRecord(console_.pc, s, kDataSlot, index_slot, deleted);
    return s;
  });
}

int16_t ExportEngine::GetCurrentKey(int16_t index_slot, uint16_t& record) {
  return Call([&] {
    int16_t s = 0;
    client::GetCurrentKey(console_.pc, s, index_slot, record);
    return s;
  });
}

}  // namespace kv::exporter
