// The range of an export and the record walk over it: which records are delivered, in which order,
// and one record at a time to the format writers.
//
// The walk reads the database through the engine (data slot 0) and, when an index is primary, index
// k through engine slot k - 1 with its key buffer (`key_buffer_segment[k - 1]` of the shared block).
// It leaves the record number of every record it reads in the shared `record_number`.
//
// States of the walk:
//   fresh --InitialiseRange--> range of the primary index (whole file, forward)
//         --PositionAtStart--> before the first record of the range (LastRecordReached clear)
//         --NextRecord------> on a record (FieldValues, Deleted) ... --> ended (LastRecordReached,
//                             or NextRecord reported no record)
// Invariants:
//   1. After `NextRecord` delivered a record, `FieldValues` holds one text per field of the field
//      table, field 1 first, each exactly its width long, cut from the record as read.
//   2. Once `LastRecordReached` is set, `NextRecord` delivers nothing until `PositionAtStart`.
//   3. A record-number walk never leaves 1..record count on its own: it ends on the last record of
//      the file going forward and on record 1 going backward.
//   4. The search-list walk ends after the last list entry in walking order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/shared_block.h"
#include "export/export_engine.h"
#include "export/export_state.h"
#include "export/search_list.h"
#include "expression/expression_evaluator.h"

namespace kv::exporter {

struct RangeState {
  int16_t WalkOrder = kWalkRecordNumbers;
  int16_t RecordMode = kModeAll;
  int16_t WalkDirection = 1;  // +1 forward, -1 reverse
  uint16_t StartRecord = 1;
  uint16_t EndRecord = 0;
  int32_t RangeTotal = 0;  // the default count of the range; -1 after Esc on the Range screen
  std::string StartKeyDisplay, EndKeyDisplay;
  std::string StartKeyText, EndKeyText;
  bool DescendingKey = false;
  char KeyType = 'C';
  int16_t KeyLength = 0;
  int16_t RangeField = 0;  // 0 Mode, 1 Direction, 2 Start, 3 End
  bool DirectionChanged = false;
};

class RecordWalk {
 public:
  RecordWalk(ExportEngine& engine, common::SharedBlock& shared);

  RangeState range;
  bool LastRecordReached = false;
  std::vector<std::string> FieldValues;
  bool Deleted = false;

  // The primary index (1..) or 0 for record-number order; whether the search list is in use.
  int PrimaryIndex() const { return shared_.index_number; }
  bool SearchListInUse() const { return shared_.export_search_state == 1; }
  bool IndexPrimary() const { return PrimaryIndex() >= 1; }

  // The defaults of the primary index: the whole file, forward; the mode is kept.
  void InitialiseRange();

  // The key at the index's current position as the user would compare it (in capitals, unless the
  // index keeps its keys in plain byte order); the record number of the entry goes to the shared
  // `record_number`.
  std::string CurrentKeyText();
  // Reads the current record and evaluates the primary index's key expression on it, as shown.
  std::string ReadAndEvaluate();
  // Positions the index on the first entry at or after `text` (the last entry when none is).
  void FindKeyText(const std::string& text, bool invert);
  // The number a value or key text of an "N" or "D" key stands for (a day number for "D").
  double KeyNumber(const std::string& text) const;

  // F1 (previous = true) and F2 on the start (end = false) or end value: the neighbouring key
  // value. False, with nothing changed, when the index has no entry in that direction.
  bool StepKeyValue(bool end, bool previous);
  // A value typed for the start or end: the entry at or after it becomes the start or end.
  void TypeKeyValue(bool end, const std::string& text);
  // The direction changed: start and end exchange their record numbers, values and key texts.
  void SwapEnds();
  // Going forward through an index, the end becomes the last entry that carries the end value.
  void MoveEndToLastEntry();

  // Before the first record of the range. False when the search list in use is bad or missing.
  bool PositionAtStart();
  // The next record of the range, or false when none is left (also after Esc when `watch_keys`).
  bool NextRecord(bool watch_keys = true);
  // Walks the range as the transfer will and counts the records that pass the filter; `shown`
  // sees the count after each one. The walk is positioned at the start again afterwards.
  int32_t CountRange(const std::function<void(int32_t)>& shown);

  // What the evaluator needs for DATE, TIME and RAND; the program sets the machine's own.
  expr::EvalServices services;

  ExportEngine& engine() { return engine_; }

 private:
  int16_t IndexSlot() const { return static_cast<int16_t>(PrimaryIndex() - 1); }
  uint16_t KeyBuffer() const;
  bool ReadCurrent(uint16_t record);
  void CutFields();
  bool Advance(uint16_t& record);
  bool Filtered() const;
  std::string KeyDisplayText(char type, const std::string& text, int decimals) const;
  void InitialiseIndexEnds();
  // Steps with NextKey (or PreviousKey) until the key text differs from the one at the position;
  // the status of the last step.
  int16_t StepPastKey(bool previous);
  // The entry at the index position becomes the start (or the end): key text, record, value.
  void TakeCurrentEntry(bool end);
  // Character keys: looks at the order the index keeps its keys in. Indexes written by other
  // programs often order them byte by byte (capitals before small letters) rather than without
  // regard to case; searching such an index with the folding comparison lands in the wrong place,
  // so for it the slot's exact comparison is switched on and key texts keep their case.
  void DetectKeyOrder();
  bool exact_keys_ = false;

  ExportEngine& engine_;
  common::SharedBlock& shared_;
  SearchList list_;
  std::string record_;  // the record bytes as read, record length long
  std::vector<int> offsets_;
};

}  // namespace kv::exporter
