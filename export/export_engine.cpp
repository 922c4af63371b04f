// The export program's engine calls behind the call wrapper; see export_engine.h.
#include "export/export_engine.h"

#include "client/engine_client.h"

namespace kv::exporter {

// Runs the record walk's engine calls, one client call per method. The method passes a lambda to
// the wrapper `calls_`, which supplies the status variable `s`, and returns the status the wrapper
// hands back. Record numbers, deleted flags and key details come back through the reference
// parameters, so a caller looks at the status first. Calls that touch records use `kDataSlot`, and
// index slots are passed on as given, so the caller does the step from table index k to slot k -
// 1.
int16_t ExportEngine::ReadRecord(uint16_t record, int16_t& deleted) {
  return calls_([&](int16_t& s) { client::ReadRecord(pc(), s, kDataSlot, record, deleted); });
}

int16_t ExportEngine::IndexTop(int16_t index_slot) {
  return calls_([&](int16_t& s) { client::IndexTop(pc(), s, index_slot); });
}

int16_t ExportEngine::IndexBottom(int16_t index_slot) {
  return calls_([&](int16_t& s) { client::IndexBottom(pc(), s, index_slot); });
}

int16_t ExportEngine::GetIndexInfo(int16_t index_slot, uint16_t segment, int16_t& key_type, int16_t& key_length) {
  return calls_([&](int16_t& s) { client::GetIndexInfo(pc(), s, index_slot, segment, key_type, key_length); });
}

int16_t ExportEngine::NextKey(int16_t index_slot, uint16_t& record) {
  return calls_([&](int16_t& s) { client::NextKey(pc(), s, index_slot, record); });
}

int16_t ExportEngine::PreviousKey(int16_t index_slot, uint16_t& record) {
  return calls_([&](int16_t& s) { client::PreviousKey(pc(), s, index_slot, record); });
}

int16_t ExportEngine::FindKey(int16_t index_slot, uint16_t& record) {
  return calls_([&](int16_t& s) { client::FindKey(pc(), s, index_slot, record); });
}

// Names both slots, because the record comes from the data file while its order comes from the
// index.
int16_t ExportEngine::ReadNextRecord(int16_t index_slot, int16_t& deleted) {
  return calls_([&](int16_t& s) { client::ReadNextRecord(pc(), s, kDataSlot, index_slot, deleted); });
}

int16_t ExportEngine::ReadPreviousRecord(int16_t index_slot, int16_t& deleted) {
  return calls_([&](int16_t& s) { client::ReadPreviousRecord(pc(), s, kDataSlot, index_slot, deleted); });
}

int16_t ExportEngine::GetCurrentKey(int16_t index_slot, uint16_t& record) {
  return calls_([&](int16_t& s) { client::GetCurrentKey(pc(), s, index_slot, record); });
}

}  // namespace kv::exporter
