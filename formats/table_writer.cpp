// Table file lines; see table_writer.h.
#include "formats/table_writer.h"

#include <algorithm>
#include <utility>

namespace kv::formats {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

int TableColumnWidth(char type, int field_width) { return type == 'D' ? kTableDateWidth : std::max(field_width, 0); }

TableWriter::TableWriter(const TableExportSettings& settings, std::vector<TableOutputField> fields, ByteSink sink)
    : spacing_(static_cast<size_t>(std::clamp(settings.spacing, 0, kMaxTableSpacing))),
      fields_(std::move(fields)),
      sink_(std::move(sink)) {
  widths_.reserve(fields_.size());
  for (const TableOutputField& f : fields_) widths_.push_back(static_cast<size_t>(TableColumnWidth(f.type, f.width)));
}

void TableWriter::AppendFitted(std::string_view text, size_t width) {
  if (text.size() > width) {
    line_.append(text.substr(0, width));
    ++cut_values_;
    return;
  }
  line_.append(text);
  line_.append(width - text.size(), ' ');
}

void TableWriter::EndLine() {
  line_ += kLineEnd;
  sink_(line_);
  line_.clear();
}

void TableWriter::WriteNameLine() {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const std::string_view name = fields_[i].name;
    const size_t width = widths_[i] + spacing_;
    line_.append(name.substr(0, width));
    line_.append(width - std::min(width, name.size()), ' ');
  }
  EndLine();
}

void TableWriter::WriteRecord(std::span<const std::string_view> values) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) line_.append(spacing_, ' ');
    AppendFitted(i < values.size() ? values[i] : std::string_view(), widths_[i]);
  }
  EndLine();
}

}  // namespace kv::formats
