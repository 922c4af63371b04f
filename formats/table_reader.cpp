// Rows of table files; see table_reader.h.
#include "formats/table_reader.h"

#include <algorithm>
#include <span>

#include "common/text_utils.h"

namespace kv::formats {

// Delivers the rows of a table file, either lines with line ends or records of fixed length, cut
// and tab-expanded by Expand. names_passed_ makes sure the name line is taken at most once, by
// ReadNameLine or, if the caller skips that, by NextLine. Once ended_ is set, both ways of reading
// keep returning false.
TableReader::TableReader(ByteSource& source, TableLayout layout)
    : source_(source),
      layout_(layout),
      lines_(source),
      record_bytes_(static_cast<size_t>(std::max(layout.record_length, 1))) {
  source_.rewind();
  names_passed_ = !layout_.has_field_names;
}

bool TableReader::ReadNameLine(std::string& line) {
  if (names_passed_) return false;
  names_passed_ = true;
  if (layout_.has_line_ends) {
    while (ReadSequential(raw_)) {
      if (common::trim_right_length(raw_) == 0) continue;
      Expand(raw_, line);
      return true;
    }
    return false;
  }
  if (!ReadRecord(raw_)) return false;
  Expand(raw_, line);
  return true;
}

bool TableReader::NextLine(std::string& line) {
  // The name text lands in line only until ReadRow replaces it; if no row follows, it stays there
  // and the result is false.
  if (!names_passed_) ReadNameLine(line);
  return ReadRow(line);
}

bool TableReader::ReadRow(std::string& line) {
  const bool read = layout_.has_line_ends ? ReadSequential(raw_) : ReadRecord(raw_);
  if (!read) return false;
  Expand(raw_, line);
  return true;
}

bool TableReader::ReadSequential(std::string& raw) {
  if (ended_) return false;
  raw = lines_.ReadTextLine();
  // An empty line counts as a row unless the source ends right after it.
  if (lines_.at_end() && raw.empty()) ended_ = true;
  return !ended_;
}

bool TableReader::ReadRecord(std::string& raw) {
  if (ended_) return false;
  raw.resize(record_bytes_);
  size_t filled = 0;
  // A read may deliver less than asked, so only 0 means the end. With records of 80, a source of
  // 200 bytes gives two rows and a leftover_ of 40.
  while (filled < record_bytes_) {
    const size_t n = source_.read(std::span<char>(raw.data() + filled, record_bytes_ - filled));
    if (n == 0) break;
    filled += n;
  }
  if (filled < record_bytes_) {
    leftover_ = filled;
    ended_ = true;
    return false;
  }
  return true;
}

void TableReader::Expand(std::string& raw, std::string& line) const {
  // Cutting before the expansion loses no column that is read, since expanding tabs does not move
  // text to the left; a last_column of 0 means no cut.
  if (layout_.last_column != 0 && raw.size() > layout_.last_column) raw.resize(layout_.last_column);
  line = ExpandTabs(raw);
}

}  // namespace kv::formats
