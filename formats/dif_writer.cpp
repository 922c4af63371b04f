// DIF items; see dif_writer.h.
#include "formats/dif_writer.h"

#include "common/basic_numbers.h"
#include "common/text_utils.h"

namespace kv::formats {
namespace {

// Builds each item as text lines in a member buffer and hands them to the sink once per public
// call. A valid file needs the calls in order: header, names, one call per record, end. Nothing
// here checks that order or compares the number of fields or records with the header's counts.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEmptyString = "\"\"";
constexpr char kDoubleQuote = '"';

}  // namespace

std::string dif_quoted(std::string_view text) {
  std::string out(1, kDoubleQuote);
  // One pair anywhere doubles every quote, lone ones too: a""b"c becomes "a""""b""c", while a"b
  // alone becomes "a"b".
  const bool doubled = text.find("\"\"") != std::string_view::npos;
  for (char c : text) {
    out += c;
    if (doubled && c == kDoubleQuote) out += c;
  }
  out += kDoubleQuote;
  return out;
}

void DifWriter::Line(std::string_view text) {
  out_ += text;
  out_ += kLineEnd;
}

void DifWriter::StringItem(std::string_view text) {
  Line("1,0");
  Line(dif_quoted(text));
}

// Each call hands its lines to the sink before it returns, so what was written is in the file
// whenever the export stops.
void DifWriter::Flush() {
  sink_(out_);
  out_.clear();
}

void DifWriter::WriteHeader(size_t vectors, uint32_t record_count) {
  Line("TABLE");
  Line("0,1");
  Line(kEmptyString);
  Line("VECTORS");
  Line("0," + common::number_text(static_cast<double>(vectors)));
  Line(kEmptyString);
  Line("TUPLES");
  // The addition is done in double, so a count of 4294967295 gives 4294967296 instead of wrapping
  // to 0.
  Line("0," + common::number_text(static_cast<double>(record_count) + 1));
  Line(kEmptyString);
  Line("DATA");
  Line("0,0");
  Line(kEmptyString);
  Flush();
}

void DifWriter::WriteNames(std::span<const std::string_view> names) {
  Line("-1,0");
  Line("BOT");
  for (std::string_view name : names) StringItem(name);
  Flush();
}

void DifWriter::WriteRecord(std::span<const DifField> fields) {
  Line("-1,0");
  Line("BOT");
  for (const DifField& f : fields) {
    // Only the right end is cut, so a number keeps the leading blanks that align it.
    const std::string_view v = f.text.substr(0, static_cast<size_t>(common::trim_right_length(f.text)));
    if (f.type == 'N') {
      out_ += "0,";
      Line(v);
      Line("V");
    } else if (f.type == 'D') {
      StringItem(f.text);
    } else {
      StringItem(v);
    }
  }
  Flush();
}

void DifWriter::WriteEnd() {
  Line("-1,0");
  Line("EOD");
  Flush();
}

}  // namespace kv::formats
