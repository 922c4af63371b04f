// The line reader and the cleaning routines of foreign texts; see text_lines.h.
#include "formats/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/basic_numbers.h"
#include "common/text_utils.h"

namespace kv::formats {
namespace {

// Bytes asked of the source at a time. Only speed depends on it: lines come out the same whatever
// the size of the pieces they were read in.
constexpr size_t kPieceBytes = 4096;
constexpr std::string_view kCrLf = "\r\n";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

size_t MemorySource::read(std::span<char> buffer) {
  const size_t n = std::min(buffer.size(), bytes_.size() - position_);
  std::memcpy(buffer.data(), bytes_.data() + position_, n);
  position_ += n;
  return n;
}

LineEnds TextLineReader::line_ends() {
  if (ends_ == LineEnds::kUndecided) begin();
  return ends_;
}

void TextLineReader::begin() {
  decide_line_ends();
  while (pending_.size() < kByteOrderMark.size() && read_piece()) {
  }
  if (std::string_view(pending_).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    start_ = searched_ = kByteOrderMark.size();
  }
}

// One pass over the source up to its text end, looking for a CR LF pair (also across pieces).
void TextLineReader::decide_line_ends() {
  std::string piece(kPieceBytes, '\0');
  bool last_was_cr = false;
  bool any_cr = false;
  bool any_lf = false;
  ends_ = LineEnds::kLineFeed;
  source_.rewind();
  for (;;) {
    const size_t n = source_.read(piece);
    if (n == 0) break;
    std::string_view bytes(piece.data(), n);
    const size_t mark = bytes.find(kTextEndMark);
    if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
    if ((last_was_cr && !bytes.empty() && bytes[0] == '\n') || bytes.find(kCrLf) != std::string_view::npos) {
      ends_ = LineEnds::kCarriageReturnLineFeed;
      break;
    }
    any_cr = any_cr || bytes.find('\r') != std::string_view::npos;
    any_lf = any_lf || bytes.find('\n') != std::string_view::npos;
    if (mark != std::string_view::npos) break;
    last_was_cr = !bytes.empty() && bytes.back() == '\r';
  }
  if (ends_ == LineEnds::kLineFeed && any_cr && !any_lf) ends_ = LineEnds::kCarriageReturn;
  source_.rewind();
}

bool TextLineReader::read_piece() {
  if (source_done_) return false;
  if (start_ > 0) {
    pending_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
  }
  const size_t old_size = pending_.size();
  pending_.resize(old_size + kPieceBytes);
  const size_t n = source_.read(std::span<char>(pending_.data() + old_size, kPieceBytes));
  pending_.resize(old_size + n);
  if (n == 0) {
    source_done_ = true;
    return false;
  }
  const size_t mark = pending_.find(kTextEndMark, old_size);
  if (mark != std::string::npos) {
    pending_.resize(mark);
    source_done_ = true;
  }
  return true;
}

size_t TextLineReader::find_line_end(size_t from) const {
  if (ends_ == LineEnds::kLineFeed) return pending_.find('\n', from);
  if (ends_ == LineEnds::kCarriageReturn) return pending_.find('\r', from);
  return pending_.find(kCrLf, from);
}

std::string TextLineReader::ReadTextLine() {
  std::string line;
  ReadTextLine(line);
  return line;
}

void TextLineReader::ReadTextLine(std::string& line) {
  if (ends_ == LineEnds::kUndecided) begin();
  const size_t end_length = ends_ == LineEnds::kCarriageReturnLineFeed ? 2 : 1;
  for (;;) {
    const size_t end = find_line_end(std::max(searched_, start_));
    if (end != std::string::npos) {
      line.assign(pending_, start_, end - start_);
      start_ = end + end_length;
      searched_ = start_;
      return;
    }
    // A CR at the very end may still pair with a line feed of the next piece.
    searched_ = std::max(start_, pending_.size() - (pending_.empty() ? 0 : end_length - 1));
    if (!read_piece()) break;
  }
  line.assign(pending_, start_);
  start_ = pending_.size();
  searched_ = start_;
}

bool TextLineReader::at_end() {
  if (ends_ == LineEnds::kUndecided) begin();
  while (start_ >= pending_.size()) {
    if (!read_piece()) return true;
  }
  return false;
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    const size_t p = out.size() + 1;
    out.append(9 - p + 8 * ((p - 1) / 8), ' ');
  }
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) c = ' ';
  }
  return out;
}

namespace {

// The value of a whole text in exponent notation ("1e5", "-2.5E-3"); nothing for other texts.
std::optional<double> exponent_value(std::string_view t) {
  if (t.find_first_of("eE") == std::string_view::npos) return std::nullopt;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string_view without_trailing_blanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

std::string CleanNumber(std::string_view text) {
  std::string_view t = text.substr(text.size() - static_cast<size_t>(common::trim_left_length(text)));
  if (t.empty()) return {};
  const std::string_view whole = without_trailing_blanks(t);
  if (whole.size() >= 2 && whole.front() == '(' && whole.back() == ')') {
    const std::string inner = CleanNumber(whole.substr(1, whole.size() - 2));
    const double value = common::val(inner);
    return common::number_text(value == 0 ? 0.0 : -value);
  }
  if (const std::optional<double> value = exponent_value(whole)) return common::number_text(*value == 0 ? 0.0 : *value);
  std::string kept;
  kept.reserve(t.size());
  if (t.front() == '+' || t.front() == '-') {
    kept += t.front();
    t.remove_prefix(1);
  } else if (t.back() == '+' || t.back() == '-') {
    kept += t.back();
    t.remove_suffix(1);
  }
  bool point = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      if (point) {
        kept.append(t.substr(i));  // a second point: the rest stays as it is
        break;
      }
      point = true;
      kept += c;
    } else if (is_digit(c)) {
      kept += c;
    }
  }
  const double value = common::val(kept);
  return common::number_text(value == 0 ? 0.0 : value);
}

int CountDecimals(std::string_view text) {
  size_t i = text.size() - static_cast<size_t>(common::trim_left_length(text));
  if (i == text.size()) return 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool point = false;
  int decimals = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (is_digit(c)) {
      if (point) ++decimals;
    } else {
      return -1;
    }
  }
  return decimals;
}

int64_t WholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && is_digit(text[i]); ++i)
    n = std::min<int64_t>(n * 10 + (text[i] - '0'), kLargestWholeNumber);
  return negative ? -n : n;
}

std::string StripQuotes(std::string_view text) {
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

std::string CleanName(std::string_view text) {
  std::string name = common::trim_right(text);
  common::upper_case(name);
  for (size_t i = 0; i < name.size(); ++i) {
    const bool allowed = is_letter(name[i]) || (i > 0 && is_digit(name[i]));
    if (!allowed) name[i] = '_';
  }
  return name;
}

}  // namespace kv::formats
