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
  try {
    std::string n = common::number_text(common::val(text));
    if (!n.empty() && n[0] == ' ') n.erase(0, 1);
    return n;
  } catch (const common::RuntimeError&) {
    return common::trim(text);
  }
}

bool is_special(const DifItem& item, std::string_view word) {
  return item.type == kSpecialItem && common::trim_right(item.text) == word;
}

}  // namespace

std::string dif_string_text(std::string_view line) {
  const bool quoted = !line.empty() && line.front() == kDoubleQuote;
  std::string text = StripQuotes(line);
  if (!quoted || text.find("\"\"") == std::string::npos) return text;
  std::string single;
  single.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    single += text[i];
    if (text[i] == kDoubleQuote && i + 1 < text.size() && text[i + 1] == kDoubleQuote) ++i;
  }
  return single;
}

std::string DifReader::read_topic() {
  last_text_ = common::trim_right(first_item(lines_.ReadTextLine()));
  return last_text_;
}

DifReader::Numbers DifReader::read_numbers() {
  const std::string line = lines_.ReadTextLine();
  return {WholeNumber(first_item(line)), WholeNumber(after_comma(line))};
}

std::string DifReader::read_string_line() {
  last_text_ = dif_string_text(lines_.ReadTextLine());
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
  const std::string line = lines_.ReadTextLine();
  item.type = WholeNumber(first_item(line));
  item.number = normalised_number(after_comma(line));
  item.text = read_string_line();
  return item;
}

DifTupleStart DifReader::NextTuple(std::vector<DifItem>& items) {
  items.clear();
  tuple_width_ = 0;
  if (!has_pending_) {
    if (lines_.at_end()) return DifTupleStart::kEndOfFile;
    pending_ = ReadDifItem();
  }
  has_pending_ = false;
  last_text_ = pending_.text;
  if (is_special(pending_, "EOD")) return DifTupleStart::kEnd;
  if (!is_special(pending_, "BOT")) return DifTupleStart::kOther;
  while (!lines_.at_end()) {
    DifItem item = ReadDifItem();
    if (item.type == kSpecialItem) {
      pending_ = std::move(item);
      has_pending_ = true;
      break;
    }
    if (++tuple_width_ <= kMaxDifVectors) items.push_back(std::move(item));
  }
  return DifTupleStart::kTuple;
}

}  // namespace kv::formats
