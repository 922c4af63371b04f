// Reading DIF files: the header, the labels and sizes it may hold, and the tuples of the data part.
//
// A header item is three lines: a topic, a vector number and a value separated by a comma, and a
// string line. The first item is TABLE with 0,1; the item DATA ends the header. A data item is two
// lines: a type indicator and a number separated by a comma, and a string line. Type -1 is a special
// item (BOT begins a tuple, EOD ends the data), 0 a number (the number on the first line), any other
// type a string (the text of the string line).
//
//   TABLE / 0,1 / "title"        VECTORS / 0,n / ""       TUPLES / 0,n / ""
//   LABEL / v,1 / "label"        SIZE / v,width / ""      DATA / 0,0 / ""
//   -1,0 / BOT    0,12.5 / V    1,0 / "text"    ...    -1,0 / EOD
//
// String lines: one double quote at the start and one at the end are removed; inside a text that
// started with a double quote, two double quotes in a row stand for one.
//
// Every structural fault is reported by its number (`DifError`), never by an exception; the reader
// keeps the last string it read for the message. Reader invariants:
//   1. A tuple is the items after its BOT up to the next special item (the next BOT or EOD), which
//      is kept for the next call; so a tuple with more or fewer items than the header's VECTORS
//      never shifts the tuples after it.
//   2. At most `kMaxDifVectors` items of a tuple are kept; the rest are counted and passed over.
//   3. Memory stays in proportion to the longest line and kMaxDifVectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text_lines.h"

namespace kv::formats {

inline constexpr size_t kMaxDifVectors = 128;

namespace dif_error {
inline constexpr int kEmpty = 1;           // the file is empty
inline constexpr int kNotTable = 2;        // the first topic is not TABLE
inline constexpr int kTableNumbers = 3;    // TABLE is not followed by 0,1
inline constexpr int kHeaderEnd = 4;       // 4, 5, 6: the file ends before / after the topic / after the numbers
inline constexpr int kNamesTuple = 8;      // the names tuple does not begin with BOT
inline constexpr int kDataTuple = 9;       // a data tuple begins with neither BOT nor EOD
inline constexpr int kSizeEnd = 11;        // 11, 12, 13: as 4, 5, 6 in the size pass
inline constexpr int kSizeVector = 14;     // a SIZE vector above the number of vectors
inline constexpr int kSizeValue = 15;      // a SIZE width below 1
inline constexpr int kLabelEnd = 16;       // 16, 17, 18: as 4, 5, 6 in the label pass
inline constexpr int kLabelVector = 19;    // a LABEL vector above the number of vectors
inline constexpr int kLabelLine = 20;      // a LABEL line number below 1
inline constexpr int kExaminedTuple = 21;  // in the examination, a tuple that begins with neither
}  // namespace dif_error

struct DifItem {
  int64_t type = 0;
  std::string number;  // the number's value as the run time writes it, without the leading blank
  std::string text;    // the string line, its quotes removed
};

struct DifHeader {
  bool has_vectors = false;
  int64_t vectors = 0;
  bool has_tuples = false;
  int64_t tuples = 0;
  bool has_labels = false;
  bool has_sizes = false;
};

// A LABEL (line 1) or SIZE item of the header; vector 0 is counted as vector 1.
struct DifVectorItem {
  int64_t vector = 1;
  int64_t value = 0;  // SIZE: the width
  std::string text;   // LABEL: the label, quotes removed
};

enum class DifTupleStart { kTuple, kEnd, kEndOfFile, kOther };

class DifReader {
 public:
  explicit DifReader(ByteSource& source) : lines_(source) {}
  DifReader(const DifReader&) = delete;
  DifReader& operator=(const DifReader&) = delete;

  // The header pass, from the start of the file up to DATA; 0 or an error number.
  int ReadHeader(DifHeader& header);
  // The label and size passes, from the start of the file: the LABEL items of line 1 / the SIZE
  // items, checked against `vectors`; 0 or an error number.
  int ReadLabels(int64_t vectors, std::vector<DifVectorItem>& labels);
  int ReadSizes(int64_t vectors, std::vector<DifVectorItem>& sizes);

  // After the header: the next tuple's items. kOther when the next item is no BOT or EOD (its
  // string is `last_text`), kEndOfFile when the file ends where a tuple should begin.
  DifTupleStart NextTuple(std::vector<DifItem>& items);
  // The items of the last tuple read, those passed over included.
  size_t tuple_width() const { return tuple_width_; }

  // ReadDifItem: the two lines of one data item.
  DifItem ReadDifItem();
  const std::string& last_text() const { return *last_; }

 private:
  struct Numbers {
    int64_t first = 0;
    int64_t second = 0;
  };
  struct ItemErrors {
    int before_topic = 0;
    int after_topic = 0;
    int after_numbers = 0;
  };
  template <typename Take>
  int read_items(ItemErrors errors, Take take);
  std::string read_topic();
  Numbers read_numbers();
  std::string read_string_line();
  void read_item(DifItem& item);

  TextLineReader lines_;
  std::string last_text_;                  // the last topic or header string read
  const std::string* last_ = &last_text_;  // the last string read: last_text_ or an item's text
  std::string line_;                       // the line being read
  DifItem pending_;
  DifItem scratch_;  // an item read past the items of the last tuple
  bool has_pending_ = false;
  size_t tuple_width_ = 0;
};

// The text of a DIF string line: quotes removed, doubled quotes made single (see above).
std::string dif_string_text(std::string_view line);
void dif_string_text(std::string_view line, std::string& text);

}  // namespace kv::formats
