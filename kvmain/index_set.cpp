// Opening, making and publishing the indexes of the current database; see index_set.h.
#include "kvmain/index_set.h"

#include <algorithm>

#include "client/engine_client.h"
#include "client/far_blocks.h"
#include "client/far_memory.h"
#include "common/text_utils.h"
#include "kvmain/index_check.h"
#include "platform/invariant.h"

namespace kv::kvmain {
namespace {

// Keeps three things in step: the list of entries, the engine's index slots and the index table in
// the shared block. An entry's position in the list decides its slot, so taking one out means
// closing and reopening those behind it. Operations that change the list or the primary index
// finish with publish(), which writes the whole table afresh from the list. One key buffer,
// allocated at first need and freed by close_all(), serves all the slots.
constexpr uint32_t kExpressionArea = 512;  // what GetIndexInfo may write: 350 bytes at most
constexpr size_t kLabelLength = 20;

int16_t slot_of(int k) { return static_cast<int16_t>(k - 1); }

// The file's key type ("N" for numbers and dates, "C" otherwise) agrees with the expression's.
bool key_type_agrees(int16_t file_type, char expression_type) {
  // Dates count as numeric here: an expression of type D agrees with a file of type N, while a C
  // expression does not.
  const bool numeric = expression_type == 'N' || expression_type == 'D';
  return numeric == (file_type == 'N');
}

}  // namespace

bool IndexSet::contains(const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const OpenIndexEntry& e) { return e.name == name; });
}

Outcome IndexSet::ensure_key_buffer() {
  // Segment 0 means that there is no buffer yet. Later calls keep the existing block, because the
  // open slots are registered with its address.
  if (key_segment_ == 0) client::far_allocate(pc_, key_segment_, kMaxKeyLength);
  if (key_segment_ == 0) return Outcome::failed("Not enough memory for an index");
  return {};
}

Outcome IndexSet::read_expression(int16_t slot, std::string& expression, int16_t& key_type) {
  uint16_t area = 0;
  client::far_allocate(pc_, area, kExpressionArea);
  if (area == 0) return Outcome::failed("Not enough memory for an index");
  int16_t status = 0;
  int16_t key_length = 0;
  client::GetIndexInfo(pc_, status, slot, area, key_type, key_length);
  std::string text(kExpressionArea, '\0');
  client::copy_from_far(pc_, area, 0, text);
  // The block is freed before the status is looked at, so a failed call does not leak it.
  client::far_free(pc_, area);
  if (status != 0) return Outcome::failed(engine_reason(pc_, shared_));
  // The text ends at its first zero byte; if there is none, find gives npos and the whole area is
  // taken.
  expression = common::trim(text.substr(0, text.find('\0')));
  return {};
}

// The new index takes the slot after the last entry, but joins the list only once its expression
// has been read, compiled and matched with the file's key type. A failure before that leaves the
// list and the shared table as they were.
Outcome IndexSet::open(const std::string& name) {
  if (count() >= kMaxIndexes) return Outcome::failed("A database can have at most 5 indexes");
  if (contains(name)) return Outcome::failed("Index " + name + " is already open");
  Outcome buffer = ensure_key_buffer();
  if (!buffer.ok()) return buffer;
  const int16_t slot = slot_of(count() + 1);
  const std::string file = name + ".NDX";
  int16_t status = 0;
  client::OpenIndex(pc_, status, slot, data_file_name(shared_, name, ".NDX"));
  if (status != 0) return Outcome::failed("Cannot open " + file + ": " + engine_reason(pc_, shared_));
  client::SetKeyBuffer(pc_, status, slot, key_segment_);
  OpenIndexEntry entry{name, {}, {}};
  int16_t file_type = 0;
  Outcome read = read_expression(slot, entry.expression, file_type);
  if (read.ok()) {
    entry.compiled = CompileExpression(entry.expression, shared_);
    if (!entry.compiled.ok()) {
      read = Outcome::failed(file + " does not fit this database: " + entry.compiled.message());
    } else if (!key_type_agrees(file_type, entry.compiled.key_type)) {
      read = Outcome::failed(file + " does not hold keys of its expression's type");
    }
  } else {
    read = Outcome::failed("Cannot read the key of " + file + ": " + read.message);
  }
  // The engine has the file open by now although no entry names it. Closing it frees the slot,
  // which the next open or create will use again.
  if (!read.ok()) {
    client::CloseIndex(pc_, status, slot);
    return read;
  }
  entries_.push_back(std::move(entry));
  publish();
  return {};
}

Outcome IndexSet::create(CurrentDatabase& database, const IndexPlan& plan, const IndexProgress& progress) {
  if (count() >= kMaxIndexes) return Outcome::failed("A database can have at most 5 indexes");
  Outcome buffer = ensure_key_buffer();
  if (!buffer.ok()) return buffer;
  // A successful build leaves the index open in this slot, so the entry can be added without
  // opening the file; after a failure the slot is closed and nothing is added.
  Outcome built = build_index(pc_, shared_, database, plan, slot_of(count() + 1), key_segment_, progress);
  if (!built.ok()) return built;
  entries_.push_back(OpenIndexEntry{plan.name, plan.expression, plan.compiled});
  publish();
  return {};
}

Outcome IndexSet::check(int k, CurrentDatabase& database) const {
  return check_index(pc_, shared_, database, entry(k), slot_of(k), key_segment_);
}

// Opens the file of index k in its slot again, with the key buffer.
Outcome IndexSet::reopen(int k) {
  const std::string& name = entry(k).name;
  int16_t status = 0;
  client::OpenIndex(pc_, status, slot_of(k), data_file_name(shared_, name, ".NDX"));
  if (status != 0) return Outcome::failed("Cannot open " + name + ".NDX: " + engine_reason(pc_, shared_));
  client::SetKeyBuffer(pc_, status, slot_of(k), key_segment_);
  return {};
}

Outcome IndexSet::rebuild(int k, CurrentDatabase& database, const IndexProgress& progress) {
  const OpenIndexEntry& e = entry(k);
  // The plan holds copies, so it does not depend on the entry while the build runs.
  const IndexPlan plan{e.name, e.expression, e.compiled};
  int16_t status = 0;
  // The build opens its result in this same slot, so the old index has to be closed first.
  client::CloseIndex(pc_, status, slot_of(k));
  Outcome built = build_index(pc_, shared_, database, plan, slot_of(k), key_segment_, progress);
  if (built.ok()) return built;
  // The old file is still there after a failed build and goes back into its slot. If even that
  // fails, the index leaves the set, since an entry must have an open slot, and the message gives
  // both reasons.
  Outcome reopened = reopen(k);
  if (!reopened.ok()) {
    remove(k);
    return Outcome::failed(built.message + "; " + reopened.message);
  }
  return built;
}

void IndexSet::remove(int k) {
  int16_t status = 0;
  // Every index from k on is closed, not just k, because the later ones must be opened again one
  // slot lower.
  for (int j = k; j <= count(); ++j) client::CloseIndex(pc_, status, slot_of(j));
  const int primary = shared_.index_number;
  entries_.erase(entries_.begin() + (k - 1));
  // With 3 as the primary index, removing 2 makes it 2, removing 3 makes it 0, and removing an
  // index behind the primary one changes nothing.
  shared_.index_number = static_cast<int16_t>(primary == k ? 0 : primary > k ? primary - 1 : primary);
  // j advances only after a successful reopen. When one fails, its entry is erased and the next
  // index moves to position j, so the same j is tried again and the primary number is adjusted as
  // above.
  for (int j = k; j <= count();) {
    if (reopen(j).ok()) {
      ++j;
      continue;
    }
    const int p = shared_.index_number;
    entries_.erase(entries_.begin() + (j - 1));
    shared_.index_number = static_cast<int16_t>(p == j ? 0 : p > j ? p - 1 : p);
  }
  publish();
}

void IndexSet::set_primary(int k) {
  shared_.index_number = static_cast<int16_t>(std::clamp(k, 0, count()));
  publish();
}

void IndexSet::close_all() {
  for (int k = 1; k <= count(); ++k) {
    int16_t status = 0;
    client::CloseIndex(pc_, status, slot_of(k));
  }
  entries_.clear();
  if (key_segment_ != 0) client::far_free(pc_, key_segment_);
  // Zero makes the next open or create allocate a new buffer instead of using the freed one.
  key_segment_ = 0;
  // With the list empty, this blanks the table and clamps the primary number to 0.
  publish();
}

void IndexSet::hand_over() { client::hand_over_block(pc_, key_segment_); }

void IndexSet::publish() {
  shared_.index_count = static_cast<int16_t>(count());
  // Runs over the whole table, not just the open indexes, so that names and code of removed
  // indexes do not linger behind the last one.
  for (size_t i = 0; i < shared_.index_names.size(); ++i) {
    const bool used = i < entries_.size();
    shared_.index_names[i] = used ? entries_[i].name : std::string();
    shared_.index_expressions[i] = used ? entries_[i].compiled.code : std::string();
    shared_.index_key_types[i] = used ? std::string(1, entries_[i].compiled.key_type) : std::string();
  }
  // Must come before the label is made, which uses the number to look up an entry: a primary index
  // of 3 with 2 open becomes 2.
  shared_.index_number = static_cast<int16_t>(std::clamp<int>(shared_.index_number, 0, count()));
  const int k = shared_.index_number;
  shared_.index_label = k > 0 ? entries_[static_cast<size_t>(k - 1)].expression.substr(0, kLabelLength) : "";
  shared_.key_buffer_segment.fill(key_segment_);
  KV_INVARIANT(1, shared_.index_count == count() && count() <= kMaxIndexes);
  KV_INVARIANT(2, shared_.index_number >= 0 && shared_.index_number <= count());
}

}  // namespace kv::kvmain
