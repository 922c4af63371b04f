// The key routines of the record walk: the range of the primary index, key texts read back from
// the index, key values computed from records, and positioning the index by a value; see
// record_walk.h.
//
// Key texts, as `CurrentKeyText` gives them and `FindKeyText` reads them:
//   "C"  the key bytes without trailing blanks, in capitals
//   "N"  the 8-byte numeric key (an IEEE double) as decimal text without leading blanks
//   "D"  the day number of the key as a shown date (month, separator, day, separator, year), empty
//        for the blank date; a descending index stores negated day numbers, whose text is "-" in
//        front of the shown date, so that such a key text also finds its entry again.
#include <algorithm>
#include <bit>
#include <cmath>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/date_number.h"
#include "common/text_utils.h"
#include "export/expression_error_screen.h"
#include "export/record_walk.h"
#include "expression/expression_value.h"

namespace kv::exporter {
namespace {

// Sets the default range of the walk and moves its ends by key value. The methods share two pieces
// of state: the engine's position in the primary index, which the find and step calls move, and
// shared_.record_number, which CurrentKeyText sets from that position and ReadAndEvaluate then
// reads. Key texts describe the key as stored; display texts come from evaluating the index
// expression on the record, so a descending index needs them inverted before a search.
constexpr int kIndexLabelLength = 20;
constexpr size_t kExpressionBytes = 256;
constexpr int kNumberDisplayWidth = 19;
constexpr int16_t kPastEnd = 9;
constexpr int16_t kBeforeBeginning = 11;

// The sign is kept in front of the date because the date conversion gets the absolute day number;
// KeyNumber turns such a text back into the negative number.
std::string DateText(double day_number, const std::string& separator) {
  const std::string stored = common::day_number_to_date(std::fabs(day_number));
  if (common::trim(stored).empty()) return std::string();
  return (day_number < 0 ? "-" : "") + common::show_date(stored, separator);
}

}  // namespace

// The record number defaults are set first and stand when there is no primary index. RecordMode is
// not reset, so the user's choice outlives a change of index.
void RecordWalk::InitialiseRange() {
  range.RangeTotal = shared_.record_count;
  range.WalkDirection = 1;
  range.StartRecord = 1;
  range.EndRecord = shared_.record_count;
  range.WalkOrder = kWalkRecordNumbers;
  range.RangeField = 0;
  range.DirectionChanged = false;
  range.DescendingKey = false;
  range.StartKeyDisplay.clear();
  range.EndKeyDisplay.clear();
  range.StartKeyText.clear();
  range.EndKeyText.clear();
  if (!IndexPrimary()) return;
  range.WalkOrder = kWalkIndexForward;
  int16_t key_type = 0;
  int16_t key_length = 0;
  engine_.GetIndexInfo(IndexSlot(), shared_.buffer_segment, key_type, key_length);
  std::string expression(kExpressionBytes, '\0');
  client::copy_from_far(engine_.console().pc, shared_.buffer_segment, 0, expression);
  // The expression ends at its first zero byte. Without one, find gives npos and the minimum keeps
  // all 256 bytes.
  expression.resize(std::min(expression.find('\0'), expression.size()));
  shared_.index_label = common::trim_right(expression).substr(0, kIndexLabelLength);
  range.KeyLength = key_length;
  const std::string& type = shared_.index_key_types[static_cast<size_t>(IndexSlot())];
  range.KeyType = type.empty() ? 'C' : common::upper_cased(type)[0];
  // KeyLength and KeyType must be set by now, since both calls depend on them. The order test
  // comes before the ends are read because exact_keys_ decides whether their key texts are put in
  // capitals.
  DetectKeyOrder();
  InitialiseIndexEnds();
}

void RecordWalk::InitialiseIndexEnds() {
  int16_t deleted = 0;
  engine_.IndexTop(IndexSlot());
  engine_.ReadNextRecord(IndexSlot(), deleted);
  // CurrentKeyText also sets the record number that the next two lines use. If there is no current
  // key, the text is empty and the record number stays as it was.
  range.StartKeyText = CurrentKeyText();
  range.StartRecord = shared_.record_number;
  range.StartKeyDisplay = ReadAndEvaluate();
  engine_.IndexBottom(IndexSlot());
  engine_.ReadPreviousRecord(IndexSlot(), deleted);
  range.EndKeyText = CurrentKeyText();
  range.EndRecord = shared_.record_number;
  range.EndKeyDisplay = ReadAndEvaluate();
}

std::string RecordWalk::CurrentKeyText() {
  uint16_t record = 0;
  if (engine_.GetCurrentKey(IndexSlot(), record) != 0) return std::string();
  shared_.record_number = record;
  const bool character = range.KeyType == 'C';
  std::string key(character ? static_cast<size_t>(std::max<int16_t>(range.KeyLength, 0)) : 8, '\0');
  client::copy_from_far(engine_.console().pc, KeyBuffer(), 0, key);
  if (character) return exact_keys_ ? common::trim_right(key) : common::upper_cased(common::trim_right(key));
  uint64_t bits = 0;
  // The lowest byte of the double is stored first, so the bytes are joined from the last one down:
  // 00 00 00 00 00 00 F0 3F becomes 3FF0000000000000 hex, which is 1.0.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(key[static_cast<size_t>(i)]);
  const double number = std::bit_cast<double>(bits);
  if (range.KeyType == 'D') return DateText(number, shared_.date_separator);
  return common::trim_left(expr::NumberText(number));
}

// Finds out whether a character index is sorted by plain byte values or without regard to case, by
// walking its keys until both orders are ruled out or the index ends. Keys "B", "a" rise as bytes
// (66, 97) but not in capitals, so exact_keys_ becomes true. Keys "a", "B" give false, and so does
// an index that fits both orders, such as an empty one.
void RecordWalk::DetectKeyOrder() {
  exact_keys_ = false;
  if (range.KeyType != 'C') return;
  pc::Machine& pc = engine_.console().pc;
  const auto length = static_cast<size_t>(std::max<int16_t>(range.KeyLength, 0));
  std::string previous, key(length, '\0');
  bool byte_order = true, folded_order = true, first = true;
  engine_.IndexTop(IndexSlot());
  for (uint16_t record = 0; (byte_order || folded_order) && engine_.NextKey(IndexSlot(), record) == 0;) {
    if (engine_.GetCurrentKey(IndexSlot(), record) != 0) break;
    client::copy_from_far(pc, KeyBuffer(), 0, key);
    if (!first) {
      byte_order = byte_order && previous <= key;
      folded_order = folded_order && common::upper_cased(previous) <= common::upper_cased(key);
    }
    previous = key;
    first = false;
  }
  exact_keys_ = byte_order && !folded_order;
  // The engine is told the same choice, so that its searches compare keys the way the index is
  // sorted.
  client::SetExactCompare(pc, IndexSlot(), exact_keys_ ? 1 : 0);
}

std::string RecordWalk::KeyDisplayText(char type, const std::string& text, int decimals) const {
  switch (type) {
    case 'N':
      return common::trim_left(common::format_number(expr::ReadNumber(text), kNumberDisplayWidth, decimals));
    case 'D':
      return DateText(expr::ReadNumber(text), shared_.date_separator);
    default:
      return text;
  }
}

// Needs shared_.record_number set to the wanted record. The result is empty when the record cannot
// be read or the evaluation reports an error of 2 or more, which is also shown to the user.
std::string RecordWalk::ReadAndEvaluate() {
  if (!ReadCurrent(shared_.record_number)) return std::string();
  const expr::EvalInputs inputs{shared_, expr::EvalRecord{FieldValues, Deleted}, true, services};
  expr::EvalOutputs out;
  expr::EvaluateExpression(inputs, shared_.index_expressions[static_cast<size_t>(IndexSlot())], out);
  if (out.EvalError >= 2) {
    expr::ShowEvalError(out.EvalError, expr::EvalErrorsOn(engine_.console().screen));
    return std::string();
  }
  // The flag is raised here and lowered again by InitialiseRange, so one inverted result marks the
  // index as descending for the whole range.
  if (out.InvertUsed) range.DescendingKey = true;
  return KeyDisplayText(out.ResultType, out.ResultText, out.ResultDecimals);
}

// A date that cannot be parsed counts as day number 0, the others as their day number, negated
// when the text starts with "-".
double RecordWalk::KeyNumber(const std::string& text) const {
  if (range.KeyType != 'D') return expr::ReadNumber(text);
  const bool negated = !text.empty() && text[0] == '-';
  const std::string_view date = negated ? std::string_view(text).substr(1) : std::string_view(text);
  const common::ParsedDate parsed = common::parse_date_compact(date, services.clock().year);
  const double number = parsed.error != 0 ? 0 : common::date_to_day_number(parsed.stored);
  return negated ? -number : number;
}

void RecordWalk::FindKeyText(const std::string& text, bool invert) {
  pc::Machine& pc = engine_.console().pc;
  if (range.KeyType == 'C') {
    const auto length = static_cast<size_t>(std::max<int16_t>(range.KeyLength, 0));
    std::string key = text.substr(0, length);
    // Padding comes before the inversion, so the filling blanks are inverted too: "A" in a key of
    // length 3 is 65, 32, 32 and becomes 190, 223, 223.
    key.resize(length, ' ');
    if (invert) {
      for (char& b : key) b = static_cast<char>(255 - static_cast<uint8_t>(b));
    }
    client::copy_to_far(pc, KeyBuffer(), 0, key);
  } else {
    const double number = KeyNumber(text);
    client::copy_double_to_far(pc, KeyBuffer(), 0, invert ? -number : number);
  }
  uint16_t record = 0;
  int16_t deleted = 0;
  const int16_t s = engine_.FindKey(IndexSlot(), record);
  // A search that ends outside the index steps back onto an entry, so the callers can read a
  // current key afterwards.
  if (s == kPastEnd) engine_.ReadPreviousRecord(IndexSlot(), deleted);
  if (s == kBeforeBeginning) engine_.ReadNextRecord(IndexSlot(), deleted);
}

// Skips all neighbouring entries with the same key text. With keys A, A, B it goes from the first
// A to B and returns 0; when the engine has no further key, its status is returned. Unless
// exact_keys_ is set, keys differing just in case count as the same.
int16_t RecordWalk::StepPastKey(bool previous) {
  const std::string remembered = CurrentKeyText();
  for (;;) {
    uint16_t record = 0;
    const int16_t s = previous ? engine_.PreviousKey(IndexSlot(), record) : engine_.NextKey(IndexSlot(), record);
    if (s != 0) return s;
    if (CurrentKeyText() != remembered) return 0;
  }
}

// The key text is read first because that sets the record number saved next and evaluated after
// it.
void RecordWalk::TakeCurrentEntry(bool end) {
  const std::string key = CurrentKeyText();
  const uint16_t record = shared_.record_number;
  const std::string display = ReadAndEvaluate();
  (end ? range.EndKeyText : range.StartKeyText) = key;
  (end ? range.EndRecord : range.StartRecord) = record;
  (end ? range.EndKeyDisplay : range.StartKeyDisplay) = display;
}

bool RecordWalk::StepKeyValue(bool end, bool previous) {
  // The key text came from the index as stored, so it is searched without inversion even when the
  // index is descending. If no other key lies that way, the range stays unchanged.
  FindKeyText(end ? range.EndKeyText : range.StartKeyText, false);
  if (StepPastKey(previous) != 0) return false;
  TakeCurrentEntry(end);
  return true;
}

void RecordWalk::TypeKeyValue(bool end, const std::string& text) {
  // Typed text has the form of a display value and must be inverted for a descending index. The
  // end then takes the values of the entry where the search stops, which may differ from what was
  // typed.
  FindKeyText(text, range.DescendingKey);
  TakeCurrentEntry(end);
}

void RecordWalk::SwapEnds() {
  std::swap(range.StartRecord, range.EndRecord);
  std::swap(range.StartKeyDisplay, range.EndKeyDisplay);
  std::swap(range.StartKeyText, range.EndKeyText);
}

// Several entries may share the end value, so this steps past all of them and one entry back. With
// entries A (record 3), B (5), B (9), C (2) and end value B, it goes on to C, returns to the
// second B and sets EndRecord to 9.
void RecordWalk::MoveEndToLastEntry() {
  FindKeyText(range.EndKeyDisplay, range.DescendingKey);
  StepPastKey(false);
  int16_t deleted = 0;
  engine_.ReadPreviousRecord(IndexSlot(), deleted);
  // Called for its side effect: it puts the record number of the current entry into
  // shared_.record_number.
  CurrentKeyText();
  range.EndRecord = shared_.record_number;
}

}  // namespace kv::exporter
