// Delimited ASCII lines; see delimited_writer.h.
#include "formats/delimited_writer.h"

#include <utility>

#include "common/text_utils.h"
#include "formats/delimited_common.h"

namespace kv::formats {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

// The settings are turned into ready texts once, so the writing methods append them without
// testing: `quote_` is empty when quoting is off, and a carriage return as record separator
// becomes empty because `EndLine` ends the line anyway.
DelimitedWriter::DelimitedWriter(const AsciiExportSettings& settings, ByteSink sink)
    : quote_(settings.enclose_character_fields ? std::string(1, kQuotationMark) : std::string()),
      field_separator_(settings.field_separator == kCarriageReturnSeparator ? std::string(kLineEnd)
                                                                            : settings.field_separator),
      record_separator_(settings.record_separator == kCarriageReturnSeparator ? std::string()
                                                                              : settings.record_separator),
      suppress_(settings.suppress_trailing_blanks),
      sink_(std::move(sink)) {}

void DelimitedWriter::AppendQuoted(std::string_view text) {
  line_ += quote_;
  if (quote_.empty() || text.find(kQuotationMark) == std::string_view::npos) {
    line_ += text;
  } else {
    // The text 5" pipe is written as "5"" pipe", which `split_line` reads back as 5" pipe.
    for (char c : text) {
      line_ += c;
      if (c == kQuotationMark) line_ += c;
    }
  }
  line_ += quote_;
  line_ += field_separator_;
}

void DelimitedWriter::EndLine() {
  line_ += record_separator_;
  line_ += kLineEnd;
  // The sink gets one whole line per call, as a view of `line_` that is cleared right afterwards;
  // a sink that needs the bytes later must copy them.
  sink_(line_);
  line_.clear();
}

void DelimitedWriter::WriteNameLine(std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    std::string text(name);
    // Only shorter names are padded; a name of 12 characters is written whole.
    if (!suppress_ && text.size() < kNameLineWidth) text.resize(kNameLineWidth, ' ');
    AppendQuoted(text);
  }
  EndLine();
}

void DelimitedWriter::WriteRecord(std::span<const DelimitedCell> cells) {
  for (const DelimitedCell& cell : cells) {
    if (cell.type == 'N') {
      const std::string_view text = cell.text;
      const auto kept = static_cast<size_t>(common::trim_right_length(text));
      // The right end is trimmed first and the leading blanks are counted in what remains: " 12 "
      // gives `kept` 3 and `first` 1, hence "12". A text of blanks gives 0 for both, leaving just
      // the separator.
      const size_t first = kept - static_cast<size_t>(common::trim_left_length(text.substr(0, kept)));
      line_.append(text.substr(first, kept - first));
      line_ += field_separator_;
    } else if (suppress_) {
      AppendQuoted(cell.text.substr(0, static_cast<size_t>(common::trim_right_length(cell.text))));
    } else {
      AppendQuoted(cell.text);
    }
  }
  EndLine();
}

}  // namespace kv::formats
