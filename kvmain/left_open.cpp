// Closing what an earlier program left open; see left_open.h.
#include "kvmain/left_open.h"

#include "client/engine_client.h"
#include "client/far_blocks.h"
#include "kvmain/current_database.h"
#include "kvmain/index_set.h"
#include "kvmain/memo_file.h"

namespace kv::kvmain {
namespace {

// Frees a handed-over block once, however many fields name it, and empties the fields.
template <size_t N>
void reclaim_all(pc::Machine& pc, std::array<uint16_t, N>& segments) {
  for (uint16_t& segment : segments) {
    client::reclaim_handed_over(pc, segment);
    segment = 0;
  }
}

}  // namespace

void close_what_was_left(pc::Machine& pc, common::SharedBlock& shared) {
  int16_t status = 0;
  for (int16_t slot = 0; slot < kMaxIndexes; ++slot) client::CloseIndex(pc, status, slot);
  client::CloseDataFile(pc, status, kDataSlot);
  client::CloseMemoFile(pc, status, kMemoSlot);
  reclaim_all(pc, shared.slot_buffer_a);
  reclaim_all(pc, shared.record_buffer_segment);
  reclaim_all(pc, shared.slot_buffer_c);
  reclaim_all(pc, shared.key_buffer_segment);
}

}  // namespace kv::kvmain
