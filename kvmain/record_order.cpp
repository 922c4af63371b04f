// Walking the primary index into a list of record numbers; see record_order.h.
#include "kvmain/record_order.h"

#include "client/engine_client.h"

namespace kv::kvmain {
namespace {

// Fills a list with record numbers, counted upwards when the index number is out of range, else
// read key by key from the engine until it reports the end; a failed check empties the list.
constexpr int16_t kDone = 0;
constexpr int16_t kNoData = 7;
constexpr int16_t kPastEnd = 9;
constexpr size_t kMostEntries = 65535;  // one entry per record; more means a damaged index

}  // namespace

Outcome record_order(pc::Machine& pc, const common::SharedBlock& shared, std::vector<uint16_t>& order) {
  order.clear();
  const int k = shared.index_number;
  if (k < 1 || k > shared.index_count) {
    // The 32-bit counter can pass 65535, so the loop ends even for that count; a 16-bit one would
    // wrap to 0.
    for (uint32_t r = 1; r <= shared.record_count; ++r) order.push_back(static_cast<uint16_t>(r));
    return {};
  }
  const auto slot = static_cast<int16_t>(k - 1);
  const std::string& name = shared.index_names[static_cast<size_t>(k - 1)];
  int16_t status = 0;
  client::IndexTop(pc, status, slot);
  for (;;) {
    uint16_t record = 0;
    client::NextKey(pc, status, slot, record);
    if (status == kPastEnd || status == kNoData) return {};
    if (status != kDone) return Outcome::failed("Cannot read index " + name + ": " + engine_reason(pc, shared));
    if (record < 1 || record > shared.record_count || order.size() >= kMostEntries) {
      order.clear();
      return Outcome::failed("Index " + name + " is out of step with the database: rebuild it");
    }
    order.push_back(record);
  }
}

}  // namespace kv::kvmain
