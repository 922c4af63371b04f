// Building a new index file; see index_builder.h.
#include "kvmain/index_builder.h"

#include <algorithm>
#include <string>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_file_io.h"
#include "common/text_utils.h"
#include "kvmain/record_evaluation.h"

namespace kv::kvmain {
namespace {

constexpr uint16_t kBatchBytes = 16384;

// The keys of the records go to the engine in batches of entries (record number, key); the engine
// sorts them and writes the whole tree at once.
class KeyBatches {
 public:
  KeyBatches(pc::Machine& pc, int16_t slot, int key_length)
      : pc_(pc), slot_(slot), entry_(4 + static_cast<size_t>(std::max(key_length, 0))) {
    client::far_allocate(pc_, segment_, kBatchBytes);
    batch_.reserve(kBatchBytes);
  }
  ~KeyBatches() {
    if (segment_ != 0) client::far_free(pc_, segment_);
  }
  KeyBatches(const KeyBatches&) = delete;
  KeyBatches& operator=(const KeyBatches&) = delete;

  bool ready() const { return segment_ != 0; }
  // Keeps the entry; the status of handing a full batch over (0 when none was due).
  int16_t add(uint16_t record, const std::string& key) {
    for (int shift = 0; shift < 32; shift += 8) batch_ += static_cast<char>((record >> shift) & 0xFF);
    batch_ += key;
    return batch_.size() + entry_ > kBatchBytes ? hand_over() : int16_t{0};
  }
  int16_t hand_over() {
    int16_t status = 0;
    if (batch_.empty()) return status;
    client::copy_to_far(pc_, segment_, 0, batch_);
    client::CollectKeys(pc_, status, slot_, segment_, static_cast<uint16_t>(batch_.size() / entry_));
    batch_.clear();
    return status;
  }

 private:
  pc::Machine& pc_;
  int16_t slot_;
  size_t entry_;
  uint16_t segment_ = 0;
  std::string batch_;
};

// The field whose bytes are the key as they stand, when the expression names one character field
// whose width is the key length (the evaluator would give exactly its bytes); 0 for any other key.
int plain_field_key(const common::SharedBlock& shared, const IndexPlan& plan) {
  if (plan.compiled.key_type != 'C') return 0;
  const std::string name = common::upper_cased(common::trim(plan.expression));
  for (int n = 1; n <= shared.field_count && n < common::kFieldSlots; ++n) {
    const auto at = static_cast<size_t>(n);
    if (shared.field_name[at] == name && shared.field_type[at] == 'C' &&
        shared.field_length[at] == plan.compiled.key_length) {
      return n;
    }
  }
  return 0;
}

// Collects the key of every record and builds the index from them; the first failure ends it.
Outcome add_every_key(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const IndexPlan& plan,
                      int16_t slot, const IndexProgress& progress) {
  const expr::EvalServices services = expr::DosEvalServices(pc);
  const uint16_t count = shared.record_count;
  KeyBatches batches(pc, slot, plan.compiled.key_length);
  if (!batches.ready()) return Outcome::failed("Not enough memory to build index " + plan.name);
  const int field = plain_field_key(shared, plan);
  RecordView view;
  for (uint32_t record = 1; record <= count; ++record) {
    const auto number = static_cast<uint16_t>(record);
    Outcome read = database.read(number, view);
    if (!read.ok()) return read;
    const std::string key = field != 0 ? view.values[static_cast<size_t>(field - 1)]
                                       : key_bytes(plan.compiled.key_type, plan.compiled.key_length,
                                                   evaluate_record(shared, services, plan.compiled.code, view, false));
    if (batches.add(number, key) != 0) {
      return Outcome::failed("Cannot add the key of record " + std::to_string(record) + ": " +
                             engine_reason(pc, shared));
    }
    if (progress) progress(number);
  }
  int16_t status = batches.hand_over();
  if (status == 0) client::BuildFromKeys(pc, status, slot);
  if (status != 0) return Outcome::failed("Cannot write index " + plan.name + ": " + engine_reason(pc, shared));
  client::FlushIndex(pc, status, slot);
  if (status != 0) return Outcome::failed("Cannot write index " + plan.name + ": " + engine_reason(pc, shared));
  return {};
}

// The finished index takes its name: a file of that name made before goes, the work file is renamed
// and opened again in the slot.
Outcome take_final_name(pc::Machine& pc, common::SharedBlock& shared, const std::string& work, const std::string& file,
                        int16_t slot, uint16_t key_segment) {
  int16_t status = 0;
  client::CloseIndex(pc, status, slot);
  if (status != 0) return Outcome::failed("Cannot write " + file + ": " + engine_reason(pc, shared));
  common::file_io::try_remove(pc, file);
  if (common::file_io::try_rename(pc, work, file) != 0) {
    return Outcome::failed("Cannot rename the new index to " + file);
  }
  client::OpenIndex(pc, status, slot, file);
  if (status != 0) return Outcome::failed("Cannot open " + file + ": " + engine_reason(pc, shared));
  client::SetKeyBuffer(pc, status, slot, key_segment);
  return {};
}

}  // namespace

// The index is built under a work name (extension .NX$) and takes its own name only once it is
// whole on disk, so that a build that is cut short (a full disk, a killed process) never leaves a
// file that opens as if it were the finished index, and an index it replaces stays until then.
Outcome build_index(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const IndexPlan& plan,
                    int16_t slot, uint16_t key_segment, const IndexProgress& progress) {
  const std::string file = data_file_name(shared, plan.name, ".NDX");
  const std::string work = data_file_name(shared, plan.name, ".NX$");
  int16_t status = 0;
  client::CreateIndex(pc, status, work, plan.expression, static_cast<int16_t>(plan.compiled.key_length),
                      static_cast<int16_t>(plan.compiled.key_type));
  if (status != 0) return Outcome::failed("Cannot create " + plan.name + ".NDX: " + engine_reason(pc, shared));
  client::OpenIndex(pc, status, slot, work);
  Outcome outcome;
  if (status != 0) {
    outcome = Outcome::failed("Cannot open " + plan.name + ".NDX: " + engine_reason(pc, shared));
  } else {
    client::SetKeyBuffer(pc, status, slot, key_segment);
    outcome = add_every_key(pc, shared, database, plan, slot, progress);
    if (outcome.ok()) outcome = take_final_name(pc, shared, work, file, slot, key_segment);
  }
  if (!outcome.ok()) {
    client::CloseIndex(pc, status, slot);
    common::file_io::try_remove(pc, work);
  }
  return outcome;
}

}  // namespace kv::kvmain
