// Reading delimited ASCII files: rows of fields separated by a chosen character, one row per line
// ("sequential") or a fixed number of fields per record in a stream of bytes ("random"), and the
// examining pass that guesses each column's type, width and decimals.
//
// Sequential rows (`split_line`), fields taken from position 1 of the line until it is used up:
//   - a field that starts with the quotation mark is the text up to the next quotation mark (or the
//     end of the line); a doubled quotation mark inside it stands for one quotation mark and the
//     field goes on; after the closing mark one field separator is passed over;
//   - any other field is the text up to the next field separator (or the end of the line), then
//     one quotation mark at its start and one at its end are removed;
//   - at most `kMaxDelimitedFields` fields are read; the rest of the line is not.
// Random records (`DelimitedReader` with line ends off): exactly `fields_per_record` fields, each
// the bytes up to the next field separator or the end of the source with bytes below code 32
// dropped and one quotation mark removed at each end; after the last field the bytes up to and
// including the next record separator are passed over. Quotation marks protect nothing here.
// Either way a UTF-8 byte-order mark in front of the first byte is passed over.
//
// Examining pass (`examine_delimited`): every row is counted; the first row gives the names when the
// file has names; every other row, when examining, widens a column to the length of a longer text
// (at most 254) and looks at that text: quoted (sequential only) or not a number makes the column
// "C", otherwise its decimals grow to the text's decimals (at most 14). A text not longer than the
// width so far changes the column only when it is not a number: that makes it "C" too. Columns start as "N" of width 1
// (sequential) or width 0 (random, where a column still 0 wide at the end becomes "C" of width 1).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/delimited_common.h"
#include "formats/text_lines.h"

namespace kv::formats {

inline constexpr size_t kMaxDelimitedFields = 128;
inline constexpr int kMaxExaminedWidth = 254;
inline constexpr int kMaxExaminedDecimals = 14;

struct DelimitedSettings {
  std::string field_separator = std::string(kCommaSeparator);            // zero or one character
  std::string record_separator = std::string(kCarriageReturnSeparator);  // zero or one character
  bool has_line_ends = true;                                             // sequential reading; off for random reading
  int fields_per_record = 10;                                            // random reading: 1..128
};

struct DelimitedField {
  std::string text;
  bool quoted = false;  // sequential reading: the field was enclosed in quotation marks
};

// The fields of one sequential line into `fields` (resized to the number found).
// True when the line held more fields than a row takes (the rest of the line is left out).
bool split_line(std::string_view line, std::string_view field_separator, std::vector<DelimitedField>& fields);

// Rows of a delimited source, whichever way it is read.
class DelimitedReader {
 public:
  DelimitedReader(ByteSource& source, DelimitedSettings settings);

  bool at_end();
  // The next row; valid until the next call.
  const std::vector<DelimitedField>& next_row();
  // Rows read so far that held more fields than a row takes.
  int64_t rows_cut() const { return rows_cut_; }

 private:
  int next_byte();  // -1 at the end
  void read_record();

  ByteSource& source_;
  DelimitedSettings settings_;
  TextLineReader lines_;
  std::vector<DelimitedField> row_;
  std::string bytes_;
  size_t byte_pos_ = 0;
  bool bytes_done_ = false;
  bool started_ = false;  // the first bytes were read (and a byte-order mark passed over)
  int64_t rows_cut_ = 0;
};

struct ColumnGuess {
  char type = 'N';
  int width = 1;
  int decimals = 0;
};

struct DelimitedExamination {
  std::vector<std::string> names;                          // the texts of the first row, when the file has names
  std::array<ColumnGuess, kMaxDelimitedFields> columns{};  // meaningful only when examining
  int widest_row = 0;                                      // the largest number of fields of a row read
  uint32_t rows = 0;                                       // rows read, the name row included
};

struct ExamineRequest {
  bool has_field_names = true;
  bool examine = true;                     // guess the columns; otherwise only the name row is read
  std::function<void(uint32_t)> progress;  // told the number of each row read
};

DelimitedExamination examine_delimited(ByteSource& source, const DelimitedSettings& settings,
                                       const ExamineRequest& request);

}  // namespace kv::formats
