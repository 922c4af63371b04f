// DIF header items, data items and tuples; see dif_reader.h.
#include "formats/dif_reader.h"

#include "common/basic_errors.h"
#include "common/basic_numbers.h"
#include "common/text_utils.h"

namespace kv::formats {
namespace {

constexpr char kDoubleQuote = '"';
constexpr int64_t kSpecialItem = -1;

// The first comma-separated item of a line, as INPUT# reads it: leading blanks passed over, the
// text up to the first comma.
std::string_view first_item(std::string_view line) {
  const size_t start = line.size() - static_cast<size_t>(common::trim_left_length(line));
  line.remove_prefix(start);
  return line.substr(0, line.find(','));
}

std::string_view after_comma(std::string_view line) {
  const size_t comma = line.find(',');
  return comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
}

// The value of a number text as the run time writes it, without its leading blank. A number beyond
// the range of a double keeps its text, trimmed: the transfer reports it when it stores it.
std::string normalised_number(std::string_view text) {
  // A whole number of up to 15 digits, without leading zeros, is its own text (the number of every
  // string item is 0): no conversion needed.
  std::string_view t = text.substr(text.size() - static_cast<size_t>(common::trim_left_length(text)));
  t = t.substr(0, static_cast<size_t>(common::trim_right_length(t)));
  const std::string_view digits = !t.empty() && t[0] == '-' ? t.substr(1) : t;
  const bool whole = !digits.empty() && digits.size() <= 15 && (digits[0] != '0' || digits.size() == 1) &&
                     digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (whole) return std::string(digits == "0" ? digits : t);
  try {
    std::string n = common::number_text(common::val(text));
    if (!n.empty() && n[0] == ' ') n.erase(0, 1);
    return n;
  } catch (const common::RuntimeError&) {
    return common::trim(text);
  }
}

bool is_special(const DifItem& item, std::string_view word) {
  if (item.type != kSpecialItem) return false;
  const std::string_view text = item.text;
  return text.substr(0, static_cast<size_t>(common::trim_right_length(text))) == word;
}

}  // namespace

void dif_string_text(std::string_view line, std::string& text) {
  const bool quoted = !line.empty() && line.front() == kDoubleQuote;
  if (quoted) line.remove_prefix(1);
  if (!line.empty() && line.back() == kDoubleQuote) line.remove_suffix(1);
  if (!quoted || line.find("\"\"") == std::string_view::npos) {
    text.assign(line);
    return;
  }
  text.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    text += line[i];
    if (line[i] == kDoubleQuote && i + 1 < line.size() && line[i + 1] == kDoubleQuote) ++i;
  }
}

std::string dif_string_text(std::string_view line) {
  std::string text;
  dif_string_text(line, text);
  return text;
}

std::string DifReader::read_topic() {
  last_text_ = common::trim_right(first_item(lines_.ReadTextLine()));
  last_ = &last_text_;
  return last_text_;
}

DifReader::Numbers DifReader::read_numbers() {
  const std::string line = lines_.ReadTextLine();
  return {WholeNumber(first_item(line)), WholeNumber(after_comma(line))};
}

std::string DifReader::read_string_line() {
  last_text_ = dif_string_text(lines_.ReadTextLine());
  last_ = &last_text_;
  return last_text_;
}

// Header items up to DATA; `take` sees each other item (topic, numbers, string) and returns 0 or an
// error number that ends the pass.
template <typename Take>
int DifReader::read_items(ItemErrors errors, Take take) {
  for (;;) {
    if (lines_.at_end()) return errors.before_topic;
    const std::string topic = read_topic();
    if (lines_.at_end()) return errors.after_topic;
    const Numbers numbers = read_numbers();
    if (lines_.at_end()) return errors.after_numbers;
    const std::string text = read_string_line();
    if (topic == "DATA") return 0;
    if (const int error = take(topic, numbers, text)) return error;
  }
}

int DifReader::ReadHeader(DifHeader& header) {
  header = DifHeader();
  if (lines_.at_end()) return dif_error::kEmpty;
  if (read_topic() != "TABLE") return dif_error::kNotTable;
  const Numbers table = read_numbers();
  if (table.first != 0 || table.second != 1) return dif_error::kTableNumbers;
  read_string_line();
  return read_items({dif_error::kHeaderEnd, dif_error::kHeaderEnd + 1, dif_error::kHeaderEnd + 2},
                    [&header](const std::string& topic, Numbers n, const std::string&) {
                      if (topic == "VECTORS") {
                        header.has_vectors = true;
                        header.vectors = n.second;
                      } else if (topic == "TUPLES") {
                        header.has_tuples = true;
                        header.tuples = n.second;
                      } else if (topic == "LABEL") {
                        header.has_labels = true;
                      } else if (topic == "SIZE") {
                        header.has_sizes = true;
                      }
                      return 0;
                    });
}

int DifReader::ReadLabels(int64_t vectors, std::vector<DifVectorItem>& labels) {
  labels.clear();
  return read_items({dif_error::kLabelEnd, dif_error::kLabelEnd + 1, dif_error::kLabelEnd + 2},
                    [&](const std::string& topic, Numbers n, const std::string& text) {
                      if (topic != "LABEL") return 0;
                      if (n.first > vectors) return dif_error::kLabelVector;
                      if (n.second < 1) return dif_error::kLabelLine;
                      if (n.second == 1) labels.push_back({n.first == 0 ? 1 : n.first, 0, text});
                      return 0;
                    });
}

int DifReader::ReadSizes(int64_t vectors, std::vector<DifVectorItem>& sizes) {
  sizes.clear();
  return read_items({dif_error::kSizeEnd, dif_error::kSizeEnd + 1, dif_error::kSizeEnd + 2},
                    [&](const std::string& topic, Numbers n, const std::string&) {
                      if (topic != "SIZE") return 0;
                      if (n.first > vectors) return dif_error::kSizeVector;
                      if (n.second < 1) return dif_error::kSizeValue;
                      sizes.push_back({n.first == 0 ? 1 : n.first, n.second, {}});
                      return 0;
                    });
}

DifItem DifReader::ReadDifItem() {
  DifItem item;
  read_item(item);
  last_text_ = item.text;
  last_ = &last_text_;
  return item;
}

// The two lines of a data item into `item`, whose memory is used again.
void DifReader::read_item(DifItem& item) {
  lines_.ReadTextLine(line_);
  item.type = WholeNumber(first_item(line_));
  item.number = normalised_number(after_comma(line_));
  lines_.ReadTextLine(line_);
  dif_string_text(line_, item.text);
  last_ = &item.text;
}

DifTupleStart DifReader::NextTuple(std::vector<DifItem>& items) {
  tuple_width_ = 0;
  if (!has_pending_) {
    items.clear();
    if (lines_.at_end()) return DifTupleStart::kEndOfFile;
    read_item(pending_);
  }
  has_pending_ = false;
  last_ = &pending_.text;
  if (is_special(pending_, "EOD") || !is_special(pending_, "BOT")) {
    items.clear();
    return is_special(pending_, "EOD") ? DifTupleStart::kEnd : DifTupleStart::kOther;
  }
  // The items are read into the vector's elements of the last tuple, so their memory is used again.
  size_t kept = 0;
  while (!lines_.at_end()) {
    DifItem& item = kept < items.size() ? items[kept] : scratch_;
    read_item(item);
    if (item.type == kSpecialItem) {
      std::swap(pending_, item);
      last_ = &pending_.text;
      has_pending_ = true;
      break;
    }
    if (++tuple_width_ > kMaxDifVectors) continue;
    if (&item == &scratch_) items.push_back(std::move(scratch_));
    ++kept;
  }
  items.resize(kept);
  return DifTupleStart::kTuple;
}

}  // namespace kv::formats
