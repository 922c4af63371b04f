// Table ASCII files on the export side: the "T a b l e   A S C I I" options screen and the writer
// that turns the walk's records into table lines (formats/table_writer.h): every selected field in
// a column as wide as the field (10 for a date), an optional line of names first.
//
// The options (spacing 0, names Y) start at their defaults for every export and are kept while the
// user goes back and forth between field selection and the options screen. Values that did not fit
// their column (none, for values read from the database) are counted on the complete screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_format.h"
#include "formats/table_writer.h"

namespace kv::exporter {

// The options screen. F10 returns kContinue; Esc returns kBack and keeps what was entered so far.
ScreenEnd TableOptionsScreen(common::Console& c, formats::TableExportSettings& settings);

// The selected fields, in field-table order, as the table and Multimate writers see them.
struct SelectedField {
  size_t field;  // 1-based field number
  std::string name;
  char type;
  int width;
};
std::vector<SelectedField> selected_fields(const common::SharedBlock& shared, const FieldSelection& selection);

// The values of `fields` in the current record, dates as month, separator, day, separator, year
// (their texts live in `dates`, one per field).
void selected_values(const TransferRecord& record, const std::vector<SelectedField>& fields,
                     std::vector<std::string>& dates, std::vector<std::string_view>& values);

class TableExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return false; }
  bool writes_text() const override { return true; }
  ScreenEnd options(common::Console& c) override { return TableOptionsScreen(c, settings_); }
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

  formats::TableExportSettings& settings() { return settings_; }

 private:
  formats::TableExportSettings settings_;
  std::vector<SelectedField> fields_;
  std::optional<formats::TableWriter> writer_;
  std::vector<std::string> dates_;
  std::vector<std::string_view> values_;
};

}  // namespace kv::exporter
