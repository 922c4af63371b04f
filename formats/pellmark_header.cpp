// The Pellmark II header file; see pellmark_header.h.
#include "formats/pellmark_header.h"

#include <optional>

#include "common/text_utils.h"

namespace kv::formats {
namespace {

// Reads and writes the field list as text lines. Reading goes strictly forward, counting lines as
// it consumes them so that a refusal can name the exact one, and it stops at the first fault.
// `pellmark_fault_text` turns that fault and line into words.
constexpr long kLargestNumber = 65535;
// No record of a database is longer, so no field of one can be wider.
constexpr long kWidestField = 4000;
constexpr std::string_view kLineEnd = "\r\n";

// The value of a line that holds a decimal number and blanks, or nothing.
std::optional<long> line_number(std::string_view line) {
  const std::string text = common::trim(line);
  // At most five characters keeps the sum small, but also refuses a number with extra leading
  // zeros such as "000010".
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : text) {
    // Refuses signs, points and blanks between digits as well as letters.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kLargestNumber) return std::nullopt;
  return value;
}

PellmarkHeaderRead refused(PellmarkFault fault, int line) {
  // Starts from a new result, so fields read before the fault are not handed back.
  PellmarkHeaderRead read;
  read.fault = fault;
  read.line = line;
  return read;
}

}  // namespace

PellmarkHeaderRead read_pellmark_header(ByteSource& source) {
  TextLineReader lines(source);
  PellmarkHeaderRead read;
  const std::optional<long> count = lines.at_end() ? std::nullopt : line_number(lines.ReadTextLine());
  if (!count || *count == 0) return refused(PellmarkFault::kCountNotNumber, 1);
  int line = 1;
  for (long i = 0; i < *count; ++i) {
    // `line` is the last line read, so the missing one is the next.
    if (lines.at_end()) return refused(PellmarkFault::kHeaderShort, line + 1);
    PellmarkField field;
    field.name = common::trim(lines.ReadTextLine());
    ++line;
    if (lines.at_end()) return refused(PellmarkFault::kHeaderShort, line + 1);
    const std::optional<long> width = line_number(lines.ReadTextLine());
    ++line;
    if (!width || *width > kWidestField) return refused(PellmarkFault::kWidthNotNumber, line);
    field.width = static_cast<int>(*width);
    // Each field takes one byte beyond its width: widths 10 and 5 make a record of 17.
    read.header.record_length += static_cast<size_t>(field.width) + 1;
    read.header.fields.push_back(std::move(field));
  }
  return read;
}

std::string pellmark_fault_text(PellmarkFault fault, int line) {
  const std::string at = "line " + std::to_string(line);
  switch (fault) {
    case PellmarkFault::kNone:
      return {};
    case PellmarkFault::kCountNotNumber:
      return at + " is not a number of fields";
    case PellmarkFault::kWidthNotNumber:
      return at + " is not a field width";
    case PellmarkFault::kHeaderShort:
      return "the header ends before " + at;
  }
  return {};
}

void write_pellmark_header(std::span<const PellmarkField> fields, const ByteSink& sink) {
  std::string out = std::to_string(fields.size());
  out += kLineEnd;
  for (const PellmarkField& f : fields) {
    // Blanks in front of a name are written, though `read_pellmark_header` would drop them.
    out += common::trim_right(f.name);
    out += kLineEnd;
    out += std::to_string(f.width);
    out += kLineEnd;
  }
  // The header is complete before the sink is called, once, even when there are no fields and it
  // is just "0" and a line end.
  sink(out);
}

}  // namespace kv::formats
