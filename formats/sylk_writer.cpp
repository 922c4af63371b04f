// SYLK records; see sylk_writer.h.
#include "formats/sylk_writer.h"

#include <algorithm>

#include "common/text_utils.h"
#include "formats/sylk_reader.h"

namespace kv::formats {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kDoubleQuote = '"';

}  // namespace

void SylkWriter::EndLine() { out_ += kLineEnd; }

// Each call hands its lines to the sink before it returns, so what was written is in the file
// whenever the export stops.
void SylkWriter::Flush() {
  sink_(out_);
  out_.clear();
}

void SylkWriter::AppendQuoted(std::string_view text) {
  out_ += kDoubleQuote;
  for (char c : text) {
    out_ += c;
    if (c == kSylkFieldMark) out_ += c;
  }
  out_ += kDoubleQuote;
}

// "C;" then, for the first column only, the row; then the column and the value's "K".
void SylkWriter::BeginCell(size_t column) {
  out_ += "C;";
  if (column == 1) {
    out_ += 'Y';
    out_ += std::to_string(row_);
    out_ += ';';
  }
  out_ += 'X';
  out_ += std::to_string(column);
  out_ += ";K";
}

void SylkWriter::WriteHeader(std::string_view database_name, std::span<const SylkColumn> columns,
                             uint32_t record_count) {
  out_ += "ID;P";
  out_ += database_name;
  EndLine();
  out_ += "F;DG0G9";
  EndLine();
  out_ += "B;Y" + std::to_string(uint64_t{record_count} + 1) + ";X" + std::to_string(columns.size());
  EndLine();
  row_ = 1;
  for (size_t k = 1; k <= columns.size(); ++k) {
    BeginCell(k);
    AppendQuoted(columns[k - 1].name);
    EndLine();
  }
  for (size_t k = 1; k <= columns.size(); ++k) {
    const SylkColumn& c = columns[k - 1];
    const size_t width = std::max(static_cast<size_t>(std::max(c.width, 0)), c.name.size()) + 1;
    out_ += "F;W" + std::to_string(k) + ' ' + std::to_string(k) + ' ' + std::to_string(width);
    EndLine();
  }
  Flush();
}

void SylkWriter::WriteRecord(std::span<const SylkField> fields) {
  ++row_;
  for (size_t k = 1; k <= fields.size(); ++k) {
    const SylkField& f = fields[k - 1];
    BeginCell(k);
    if (f.type == 'N') {
      out_ += common::trim(f.text);
    } else if (f.type == 'L') {
      AppendQuoted(f.text.substr(0, 1));
    } else if (f.type == 'D') {
      AppendQuoted(f.text);
    } else {
      AppendQuoted(f.text.substr(0, static_cast<size_t>(common::trim_right_length(f.text))));
    }
    EndLine();
  }
  Flush();
}

void SylkWriter::WriteTrailer() {
  out_ += "W;N1;A1 1";
  EndLine();
  out_ += "E";
  EndLine();
  Flush();
}

}  // namespace kv::formats
