// Field values on the record form; see field_rules.h.
#include "kvmain/field_rules.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/date_number.h"
#include "common/text_utils.h"

namespace kv::kvmain {
namespace {

// Converts field values between the stored form and the text edited on the record form.
// editable_text goes one way; stored_from_typed goes back, trimming the text, settling the empty
// case and then handing the rest to the check for the rule's type. A result counts as good when
// its problem text is empty, so a refusal has to carry words.
constexpr int kShownDateWidth = 10;

TypedValue refused(std::string text) { return TypedValue{{}, std::move(text)}; }

std::string width_words(const FieldRule& rule) {
  std::string words = std::to_string(rule.length) + " positions";
  if (rule.decimals > 0) words += ", " + std::to_string(rule.decimals) + " decimals";
  return words;
}

TypedValue stored_number(const FieldRule& rule, const std::string& text) {
  const common::NumberScan scan = common::scan_number(text);
  // The letters of an exponent are refused even where the scanner would read the whole text, so
  // "1E5" is not taken as a number.
  const bool letters = text.find_first_of("DEde") != std::string::npos;
  if (scan.length != text.size() || letters) return refused(rule.name + " takes a number: " + text + " is not one");
  const std::string stored = common::format_number(scan.value, rule.length, rule.decimals);
  // A star or an exponent letter in the formatted text means the value did not fit the field's
  // width and decimals.
  if (stored.find_first_of("*DE") != std::string::npos) {
    return refused(text + " does not fit " + rule.name + " (" + width_words(rule) + ")");
  }
  return TypedValue{stored, {}};
}

TypedValue stored_logical(const FieldRule& rule, const std::string& text) {
  const std::string upper = common::upper_cased(text);
  if (upper.size() == 1 && std::string_view("YNTF").find(upper[0]) != std::string_view::npos) return {upper, {}};
  return refused(rule.name + " takes Y, N, T or F");
}

TypedValue stored_date(const FieldRule& rule, const std::string& text, int current_year) {
  const common::ParsedDate date = common::parse_calendar_date(text, current_year);
  if (date.error != 0) return refused(text + " is no calendar date (" + rule.name + " takes month, day, year)");
  return TypedValue{date.stored, {}};
}

}  // namespace

FieldRule field_rule(const common::SharedBlock& shared, int field) {
  // Field numbers start at 1 and serve directly as subscripts, with no 1 taken off.
  const auto at = static_cast<size_t>(field);
  return FieldRule{shared.field_name[at], static_cast<char>(shared.field_type[at]), shared.field_length[at],
                   shared.field_decimals[at]};
}

// A date needs 10 positions for its 8 stored digits and two separators; other types get at least
// one.
int edit_width(const FieldRule& rule) { return rule.type == 'D' ? kShownDateWidth : std::max(rule.length, 1); }

std::string editable_text(const FieldRule& rule, std::string_view stored, std::string_view separator) {
  switch (rule.type) {
    case 'D':
      return common::trim(common::show_date(stored, separator));
    case 'N':
    case 'L':
      return common::trim(stored);
    case 'M':
      return {};
    default:
      // Only blanks at the end go, since leading blanks belong to a character value.
      return common::trim_right(stored);
  }
}

TypedValue stored_from_typed(const FieldRule& rule, std::string_view typed, int current_year) {
  // A negative length becomes 0 first; cast directly to size_t it would turn into a huge width.
  const auto width = static_cast<size_t>(std::max(rule.length, 0));
  const std::string text = rule.type == 'C' ? common::trim_right(typed) : common::trim(typed);
  // Settled before the switch, so the type checks get no empty text: clearing a number of length 6
  // stores six blanks.
  if (text.empty()) return TypedValue{std::string(width, ' '), {}};
  switch (rule.type) {
    case 'N':
      return stored_number(rule, text);
    case 'L':
      return stored_logical(rule, text);
    case 'D':
      return stored_date(rule, text, current_year);
    case 'M':
      return refused(rule.name + " is a memo: edit it with Enter");
    default:
      // Tested before fitting, so that fit_text has only padding left to do: "AB" in a field of 5
      // becomes "AB" and three blanks.
      if (text.size() > width) return refused(rule.name + " takes at most " + std::to_string(width) + " characters");
      return TypedValue{common::fit_text(text, rule.length), {}};
  }
}

}  // namespace kv::kvmain
