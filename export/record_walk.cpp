// The record walk: positioning at the start, delivering one record after the other, counting the
// range; see record_walk.h. The key routines of the walk are in range_keys.cpp.
#include "export/record_walk.h"

#include <algorithm>

#include "client/far_memory.h"
#include "common/keyboard.h"

namespace kv::exporter {

// Delivers the records of a range one at a time, by search list, by record number or through the
// primary index in either direction. PositionAtStart picks the order and places the walk just
// before the first record; NextRecord then advances, reads the record, cuts its fields and applies
// the deletion filter until a record passes or the walk ends. Between calls the position lives in
// the loaded list, the shared record number or the engine's index position, so nothing else may
// move these during a walk.
RecordWalk::RecordWalk(ExportEngine& engine, common::SharedBlock& shared) : engine_(engine), shared_(shared) {}

uint16_t RecordWalk::KeyBuffer() const {
  const int slot = IndexSlot();
  // The slot is -1 when no index is primary; that and a slot beyond the table give segment 0.
  if (slot < 0 || slot >= static_cast<int>(shared_.key_buffer_segment.size())) return 0;
  return shared_.key_buffer_segment[static_cast<size_t>(slot)];
}

bool RecordWalk::ReadCurrent(uint16_t record) {
  int16_t deleted = 0;
  shared_.record_number = record;
  if (engine_.ReadRecord(record, deleted) != 0) return false;
  Deleted = deleted != 0;
  record_.assign(static_cast<size_t>(std::max<int>(shared_.record_length, 0)), ' ');
  client::copy_from_far(engine_.console().pc, shared_.record_buffer_segment[kDataSlot], 0, record_);
  CutFields();
  return true;
}

void RecordWalk::CutFields() {
  const int count = std::clamp<int>(shared_.field_count, 0, common::kFieldSlots - 1);
  if (static_cast<int>(offsets_.size()) != count) {
    offsets_.assign(static_cast<size_t>(count), 0);
    int offset = 0;
    // Each field starts where the one before it ends: widths 10, 8 and 5 give offsets 0, 10 and
    // 18. A negative width counts as 0.
    for (int i = 1; i <= count; ++i) {
      offsets_[static_cast<size_t>(i - 1)] = offset;
      offset += std::max<int>(shared_.field_length[static_cast<size_t>(i)], 0);
    }
    FieldValues.assign(static_cast<size_t>(count), std::string());
  }
  for (int i = 1; i <= count; ++i) {
    const auto width = static_cast<size_t>(std::max<int>(shared_.field_length[static_cast<size_t>(i)], 0));
    const auto offset = static_cast<size_t>(offsets_[static_cast<size_t>(i - 1)]);
    std::string& value = FieldValues[static_cast<size_t>(i - 1)];
    // The offset is capped at the record's size because assign throws when it starts past the end;
    // a field cut short this way is then filled with blanks.
    value.assign(record_, std::min(offset, record_.size()), width);
    value.resize(width, ' ');
  }
}

bool RecordWalk::PositionAtStart() {
  LastRecordReached = false;
  if (SearchListInUse()) {
    if (!list_.Load(engine_.console().pc, shared_, range.WalkDirection)) return false;
    range.RangeTotal = list_.Size();
    range.StartRecord = list_.First();
    range.EndRecord = list_.Last();
    range.WalkOrder = kWalkSearchList;
    return true;
  }
  if (!IndexPrimary()) {
    range.WalkOrder = kWalkRecordNumbers;
    // One step before the start, so that the first Advance lands on it: start 5 going forward
    // stores 4, going backward 6.
    shared_.record_number = SaturateRecord(int64_t{range.StartRecord} - range.WalkDirection);
    return true;
  }
  FindKeyText(range.StartKeyText, false);
  uint16_t record = 0;
  if (range.WalkDirection < 0) {
    // Moves past the entries that share the start key, so that the first PreviousKey delivers the
    // last of them and none is left out.
    StepPastKey(false);
    ReadAndEvaluate();
    range.WalkOrder = kWalkIndexBackward;
  } else {
    range.WalkOrder = kWalkIndexForward;
    // Steps back one entry so that the first NextKey returns the start entry itself. Status 11
    // means there is no earlier entry, and the index is then set to its top.
    if (engine_.PreviousKey(IndexSlot(), record) == 11) engine_.IndexTop(IndexSlot());
  }
  return true;
}

// One step in walking order; false when the walk has ended (or an engine error ended it).
bool RecordWalk::Advance(uint16_t& record) {
  switch (range.WalkOrder) {
    case kWalkSearchList:
      if (list_.Exhausted()) return false;
      record = list_.NextListEntry();
      if (list_.Exhausted()) LastRecordReached = true;
      break;
    case kWalkRecordNumbers:
      record = SaturateRecord(int64_t{shared_.record_number} + range.WalkDirection);
      break;
    case kWalkIndexForward:
    case kWalkIndexBackward: {
      const bool forward = range.WalkOrder == kWalkIndexForward;
      const int16_t s = forward ? engine_.NextKey(IndexSlot(), record) : engine_.PreviousKey(IndexSlot(), record);
      // Status 9 going forward and 11 going backward mean the index has run out; another nonzero
      // status also stops the walk, but leaves LastRecordReached clear.
      if (s == (forward ? 9 : 11)) LastRecordReached = true;
      if (s != 0) return false;
      break;
    }
    default:
      return false;
  }
  return ReadCurrent(record);
}

bool RecordWalk::Filtered() const {
  return (range.RecordMode == kModeNotDeleted && Deleted) || (range.RecordMode == kModeDeleted && !Deleted);
}

bool RecordWalk::NextRecord(bool watch_keys) {
  common::Console& c = engine_.console();
  // A waiting key other than Esc is read and dropped, and the walk goes on.
  if (watch_keys && common::key_waiting(c.pc) != 0 && common::read_key(c.pc) == common::kKeyEsc) return false;
  if (LastRecordReached) return false;
  for (;;) {
    uint16_t record = 0;
    if (!Advance(record)) return false;
    // The end is noted before the filter is applied: an end record that passes is still delivered
    // and the next call stops, while one filtered out ends the walk at once. List walks are left
    // out because a record number may occur twice in a list.
    if (range.WalkOrder != kWalkSearchList && record == range.EndRecord) LastRecordReached = true;
    // Stops at the edge of the file even if the end record is never met: with 100 records, going
    // forward from 50 to an end of 20 delivers up to record 100.
    if (range.WalkOrder == kWalkRecordNumbers &&
        ((record == shared_.record_count && range.WalkDirection > 0) || (record == 1 && range.WalkDirection < 0))) {
      LastRecordReached = true;
    }
    if (!Filtered()) return true;
    if (LastRecordReached) return false;
  }
}

// Counts from the current position, so PositionAtStart must have run first; after a finished walk
// the result is 0. Keys are not watched, so Esc does not cut the count short.
int32_t RecordWalk::CountRange(const std::function<void(int32_t)>& shown) {
  int32_t count = 0;
  while (!LastRecordReached && NextRecord(false)) {
    ++count;
    if (shown) shown(count);
  }
  PositionAtStart();
  return count;
}

}  // namespace kv::exporter
