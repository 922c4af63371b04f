// The writing side of delimited ASCII files: the field-name line and one line per record, as bytes
// handed to a sink the caller provides.
//
// A line is the fields one after the other, EVERY field (the last one included) followed by the
// field separator, then the record separator, then carriage return + line feed:
//
//   "abc","xy",12,,<CR><LF>          (defaults: separator ",", quoted, record separator ",")
//
// Field texts:
//   "N"            the text without leading and trailing blanks, never quoted
//   "C" "D" "L" "M" (and any other type) without trailing blanks when suppressing, then quoted
// The caller hands dates already formatted and character fields already padded to their widths.
// With quoting on, a quotation mark inside a text is written doubled, so the file reads back as
// the text that was exported; texts without one are written unchanged.
//
// Separators, as the settings give them (zero or one character): a field separator that is a
// carriage return is written as carriage return + line feed; a record separator that is a carriage
// return is written as nothing (every line ends with carriage return + line feed anyway).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kv::formats {

using ByteSink = std::function<void(std::string_view bytes)>;

// The export settings of the delimited format, with their defaults.
struct AsciiExportSettings {
  std::string field_separator = ",";
  bool enclose_character_fields = true;
  bool output_field_names = true;
  bool suppress_trailing_blanks = true;
  std::string record_separator = ",";
};

struct DelimitedCell {
  char type = 'C';
  std::string_view text;
};

inline constexpr size_t kNameLineWidth = 10;  // names are padded to this unless suppressing

class DelimitedWriter {
 public:
  DelimitedWriter(const AsciiExportSettings& settings, ByteSink sink);

  // The names of the fields written, in the order of the records' fields.
  void WriteNameLine(std::span<const std::string_view> names);
  void WriteRecord(std::span<const DelimitedCell> cells);

 private:
  void AppendQuoted(std::string_view text);
  void EndLine();

  std::string quote_;
  std::string field_separator_;
  std::string record_separator_;
  bool suppress_ = true;
  ByteSink sink_;
  std::string line_;
};

}  // namespace kv::formats
