// Building a new index file; see index_builder.h.
#include "kvmain/index_builder.h"

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_file_io.h"
#include "kvmain/record_evaluation.h"

namespace kv::kvmain {
namespace {

// Adds the key of every record; the first failure ends the walk.
Outcome add_every_key(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const IndexPlan& plan,
                      int16_t slot, uint16_t key_segment, const IndexProgress& progress) {
  const expr::EvalServices services = expr::DosEvalServices(pc);
  const uint16_t count = shared.record_count;
  RecordView view;
  for (uint32_t record = 1; record <= count; ++record) {
    const auto number = static_cast<uint16_t>(record);
    Outcome read = database.read(number, view);
    if (!read.ok()) return read;
    const expr::EvalOutputs result = evaluate_record(shared, services, plan.compiled.code, view, false);
    client::copy_to_far(pc, key_segment, 0, key_bytes(plan.compiled.key_type, plan.compiled.key_length, result));
    int16_t status = 0;
    client::AddKey(pc, status, slot, number);
    if (status != 0) {
      return Outcome::failed("Cannot add the key of record " + std::to_string(record) + ": " +
                             engine_reason(pc, shared));
    }
    if (progress) progress(number);
  }
  int16_t status = 0;
  client::FlushIndex(pc, status, slot);
  if (status != 0) return Outcome::failed("Cannot write index " + plan.name + ": " + engine_reason(pc, shared));
  return {};
}

}  // namespace

Outcome build_index(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const IndexPlan& plan,
                    int16_t slot, uint16_t key_segment, const IndexProgress& progress) {
  const std::string file = data_file_name(shared, plan.name, ".NDX");
  int16_t status = 0;
  client::CreateIndex(pc, status, file, plan.expression, static_cast<int16_t>(plan.compiled.key_length),
                      static_cast<int16_t>(plan.compiled.key_type));
  if (status != 0) return Outcome::failed("Cannot create " + plan.name + ".NDX: " + engine_reason(pc, shared));
  client::OpenIndex(pc, status, slot, file);
  Outcome outcome;
  if (status != 0) {
    outcome = Outcome::failed("Cannot open " + plan.name + ".NDX: " + engine_reason(pc, shared));
  } else {
    client::SetKeyBuffer(pc, status, slot, key_segment);
    outcome = add_every_key(pc, shared, database, plan, slot, key_segment, progress);
  }
  if (!outcome.ok()) {
    client::CloseIndex(pc, status, slot);
    common::file_io::try_remove(pc, file);
  }
  return outcome;
}

}  // namespace kv::kvmain
