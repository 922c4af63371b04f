// Rows and the examining pass of delimited files; see delimited_reader.h.
#include "formats/delimited_reader.h"

#include <algorithm>

namespace kv::formats {
namespace {

constexpr size_t kRandomPieceBytes = 4096;

// Reads a quoted field that starts at `pos` (on its opening mark); returns the position after it.
size_t read_quoted(std::string_view line, size_t pos, std::string& text) {
  ++pos;
  for (;;) {
    const size_t close = line.find(kQuotationMark, pos);
    if (close == std::string_view::npos) {
      text.append(line.substr(pos));
      return line.size();
    }
    text.append(line.substr(pos, close - pos));
    pos = close + 1;
    // A mark right behind the closing one means the text goes on: "a""b" is read as a"b. Otherwise
    // `pos` is left just after the closing mark, and the caller deals with the separator.
    if (pos >= line.size() || line[pos] != kQuotationMark) return pos;
    text += kQuotationMark;  // a doubled mark is one mark of the text
    ++pos;
  }
}

// One mark at the start, then one at the end.
void strip_quotes_in_place(std::string& text) {
  if (!text.empty() && text.front() == kQuotationMark) text.erase(0, 1);
  // Checked again for emptiness because a text of a single mark is already used up by the line
  // above.
  if (!text.empty() && text.back() == kQuotationMark) text.pop_back();
}

void note_text(ColumnGuess& column, const DelimitedField& field) {
  // The cap is applied before the conversion to int, so a text of 300 characters counts as 254.
  const int length = static_cast<int>(std::min<size_t>(field.text.size(), kMaxExaminedWidth));
  if (length <= column.width) {
    // A shorter text that is no number still makes the column a text column: "abc" under "12.50"
    // would otherwise be stored as 0.00.
    if (column.type != 'C' && CountDecimals(field.text) < 0) column.type = 'C';
    return;
  }
  column.width = length;
  // A quoted text is treated like one that is no number, so a longer "123" in quotation marks
  // makes a text column.
  const int decimals = field.quoted ? -1 : CountDecimals(field.text);
  if (decimals < 0) {
    column.type = 'C';
  } else {
    // Only the decimals grow here; the type is left alone, so a column that became "C" never turns
    // back into "N".
    column.decimals = std::max(column.decimals, std::min(decimals, kMaxExaminedDecimals));
  }
}

}  // namespace

// An empty line gives no fields, "a,,b" gives three with an empty one in the middle, and "a,b,"
// gives two, because the loop stops once the line is used up.
bool split_line(std::string_view line, std::string_view field_separator, std::vector<DelimitedField>& fields) {
  size_t count = 0;
  size_t pos = 0;
  const bool has_separator = !field_separator.empty();
  const char separator = has_separator ? field_separator[0] : '\0';
  while (pos < line.size() && count < kMaxDelimitedFields) {
    // Elements left from an earlier row are filled again, and the vector grows only when this row
    // needs more of them.
    if (fields.size() <= count) fields.emplace_back();
    DelimitedField& f = fields[count++];
    f.text.clear();
    f.quoted = line[pos] == kQuotationMark;
    if (f.quoted) {
      pos = read_quoted(line, pos, f.text);
      // Text directly behind the closing mark is not skipped: with a comma as separator, "a"b,c
      // gives the fields a, b and c.
      if (has_separator && pos < line.size() && line[pos] == separator) ++pos;
      continue;
    }
    const size_t end = has_separator ? line.find(separator, pos) : std::string_view::npos;
    if (end == std::string_view::npos) {
      f.text.assign(line.substr(pos));
      pos = line.size();
    } else {
      f.text.assign(line.substr(pos, end - pos));
      pos = end + 1;
    }
    strip_quotes_in_place(f.text);
  }
  // Drops the fields left over from a longer earlier row.
  fields.resize(count);
  return pos < line.size();
}

DelimitedReader::DelimitedReader(ByteSource& source, DelimitedSettings settings)
    : source_(source), settings_(std::move(settings)), lines_(source) {
  // At least one field makes each random record consume input, so a loop up to `at_end` finishes
  // even without a record separator. The upper limit keeps rows within the column array of
  // `examine_delimited`.
  settings_.fields_per_record = std::clamp(settings_.fields_per_record, 1, static_cast<int>(kMaxDelimitedFields));
  // Random reading bypasses `lines_` and takes its bytes straight from the source, so it has to
  // begin at the first byte.
  if (!settings_.has_line_ends) source_.rewind();
}

bool DelimitedReader::at_end() {
  if (settings_.has_line_ends) return lines_.at_end();
  if (byte_pos_ < bytes_.size()) return false;
  if (next_byte() < 0) return true;
  --byte_pos_;  // the byte read to look ahead stays unread
  return false;
}

// Returns 0..255 for a byte, refilling `bytes_` when it is used up. Once the source has returned
// nothing, it is not asked again.
int DelimitedReader::next_byte() {
  if (byte_pos_ >= bytes_.size()) {
    if (bytes_done_) return -1;
    bytes_.resize(kRandomPieceBytes);
    const size_t n = source_.read(bytes_);
    bytes_.resize(n);
    byte_pos_ = 0;
    if (n == 0) {
      bytes_done_ = true;
      return -1;
    }
    if (!started_ && std::string_view(bytes_).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      byte_pos_ = kByteOrderMark.size();
    }
    started_ = true;
    // The first piece may hold nothing but the byte-order mark; then the next piece supplies the
    // byte.
    if (byte_pos_ >= bytes_.size()) return next_byte();
  }
  return static_cast<unsigned char>(bytes_[byte_pos_++]);
}

void DelimitedReader::read_record() {
  const bool has_separator = !settings_.field_separator.empty();
  // -2 matches neither a byte (0..255) nor the end (-1), so without a separator the first field
  // runs to the end of the source.
  const int separator = has_separator ? static_cast<unsigned char>(settings_.field_separator[0]) : -2;
  row_.resize(static_cast<size_t>(settings_.fields_per_record));
  for (DelimitedField& f : row_) {
    f.text.clear();
    f.quoted = false;
    for (int c = next_byte(); c >= 0 && c != separator; c = next_byte()) {
      // The separator is tested before this filter, so a control character can still separate
      // fields.
      if (c >= 32) f.text += static_cast<char>(c);
    }
    strip_quotes_in_place(f.text);
  }
  // With two fields per record and the default separators, "a,b,\r\nc,d,\r\n" gives a and b, then
  // skips to the carriage return; the line feed left over is dropped at the start of the next
  // field.
  if (settings_.record_separator.empty()) return;
  const int record_end = static_cast<unsigned char>(settings_.record_separator[0]);
  for (int c = next_byte(); c >= 0 && c != record_end; c = next_byte()) {
  }
}

const std::vector<DelimitedField>& DelimitedReader::next_row() {
  if (settings_.has_line_ends) {
    if (split_line(lines_.ReadTextLine(), settings_.field_separator, row_)) ++rows_cut_;
  } else {
    read_record();
  }
  return row_;
}

DelimitedExamination examine_delimited(ByteSource& source, const DelimitedSettings& settings,
                                       const ExamineRequest& request) {
  DelimitedExamination found;
  const bool random = !settings.has_line_ends;
  for (ColumnGuess& column : found.columns) column = ColumnGuess{'N', random ? 0 : 1, 0};
  // With no names and no columns wanted, the source is not read at all, and `rows` and
  // `widest_row` stay 0.
  if (!request.examine && !request.has_field_names) return found;
  DelimitedReader reader(source, settings);
  while (!reader.at_end()) {
    const std::vector<DelimitedField>& row = reader.next_row();
    ++found.rows;
    if (request.progress) request.progress(found.rows);
    found.widest_row = std::max(found.widest_row, static_cast<int>(row.size()));
    if (found.rows == 1 && request.has_field_names) {
      // Names are copied because the row is overwritten by the next `next_row` call.
      for (const DelimitedField& f : row) found.names.push_back(f.text);
      if (!request.examine) break;
      continue;
    }
    for (size_t i = 0; i < row.size(); ++i) note_text(found.columns[i], row[i]);
  }
  if (random) {
    for (ColumnGuess& column : found.columns) {
      // This also covers columns that no row reached.
      if (column.width == 0) column = ColumnGuess{'C', 1, column.decimals};
    }
  }
  return found;
}

}  // namespace kv::formats
