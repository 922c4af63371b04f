// Reading text out of foreign files: the byte source every reader takes its bytes from, the line
// reader, and the small routines that clean what the readers find (tabs, numbers, quotes, names).
//
// Line reader (`TextLineReader`) guarantees:
//   1. Line ends: in a source that holds at least one CR LF pair anywhere, only the pair CR LF ends
//      a line and a CR or LF alone is part of the line (so line feeds inside quoted texts of DOS
//      files stay in the text). A source without any CR LF pair has its lines ended by a line feed
//      alone, as most text files written on Linux do, and one without any line feed at all by a
//      carriage return alone, as the old Macintosh programs wrote them. Which of these holds is
//      decided once, by a look at the whole source before the first line is handed out.
//   2. The byte 1Ah ends the text, as it does in DOS text files: nothing after it is ever read.
//   3. At the end the rest (possibly empty) is the last line, then `at_end` turns true and every
//      further call returns an empty line. A source ending in a line end therefore has no empty
//      last line: "a CR LF b CR LF" is two lines.
//   4. A UTF-8 byte-order mark at the very start (EF BB BF, which spreadsheets put in front of the
//      CSV files they write) is not text: the first line starts after it.
//   5. Memory stays in proportion to the longest line, never to the whole source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv::formats {

// Where a reader's bytes come from. The caller owns it (a DOS file, a text in memory).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to buffer.size() bytes into buffer; 0 only at the end of the source.
  virtual size_t read(std::span<char> buffer) = 0;
  // Back to the first byte.
  virtual void rewind() = 0;
};

// A byte source over a text the caller keeps alive.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t read(std::span<char> buffer) override;
  void rewind() override { position_ = 0; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

enum class LineEnds { kUndecided, kCarriageReturnLineFeed, kLineFeed, kCarriageReturn };

inline constexpr char kTextEndMark = '\x1a';
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class TextLineReader {
 public:
  explicit TextLineReader(ByteSource& source) : source_(source) {}

  // ReadTextLine: the next line without its line end.
  std::string ReadTextLine();
  // The same into `line`, whose memory is used again.
  void ReadTextLine(std::string& line);
  // True when nothing is left: the source is used up and no byte is pending.
  bool at_end();
  LineEnds line_ends();

 private:
  void begin();  // line ends decided, the byte-order mark passed over
  void decide_line_ends();
  bool read_piece();  // false when the source has nothing more
  size_t find_line_end(size_t from) const;

  ByteSource& source_;
  LineEnds ends_ = LineEnds::kUndecided;
  std::string pending_;
  size_t start_ = 0;     // first pending byte not yet handed out
  size_t searched_ = 0;  // pending bytes before this offset hold no line end
  bool source_done_ = false;
};

// ExpandTabs: each tab becomes blanks up to the next column after a multiple of 8, then every
// character below code 32 or above 126 becomes a blank.
std::string ExpandTabs(std::string_view line);

// CleanNumber: the number a text of a foreign file stands for, as the run time writes it (" 1234.5",
// "-12"): signs in front or behind, thousands separators and currency marks dropped; a number in
// exponent notation ("1e5", "-2.5E-3") read by its value; a number in brackets ("(45)") negative,
// as accounts write it. An empty text (after leading blanks) stays empty. A value beyond the range
// of a double is run-time error 6, as reading any such number is.
std::string CleanNumber(std::string_view text);

// CountDecimals: the number of digits after the point of a plain number text, or -1 when the text is
// not a plain number; an empty text gives 0.
int CountDecimals(std::string_view text);

// WholeNumber: the whole number a text of a foreign file starts with (a row, a column, a count):
// blanks passed over, an optional sign, then the digits up to the first other character; 0 when
// there are none. It never fails: a value beyond kLargestWholeNumber is taken as that.
inline constexpr int64_t kLargestWholeNumber = 1'000'000'000'000;
int64_t WholeNumber(std::string_view text);

// StripQuotes: one double quote removed at the start, then one at the end.
std::string StripQuotes(std::string_view text);

// CleanName: trailing blanks removed, upper-cased; a first character other than A..Z and later
// characters other than A..Z and 0..9 become "_".
std::string CleanName(std::string_view text);

}  // namespace kv::formats
