// Multimate secondary documents on the export side: no options screen, the refusal of an export
// whose record tables could not describe it, and the writer that turns the walk's records into
// document pages (formats/multimate_writer.h).
//
// The document describes N = the range's count (not an exact count). The record tables hold one
// byte per entry, so a document describes at most 254 records of one block, fewer of larger
// records (`formats::MultimateRecordLimit`); for a larger N the export is refused before the file
// is made, with a message that names the limit, and goes back to field selection (fewer fields
// make smaller records, Esc there leads to the Range screen). A count above 32767 that still
// reaches the header is the run time's overflow error. Records the walk delivers beyond N are not
// written and are counted on the complete screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_format.h"
#include "export/table_export.h"
#include "formats/multimate_writer.h"

namespace kv::exporter {

// The refusal screen: " E r r o r", the limit and the count, "Press Enter to Continue".
void ShowTooManyForMultimate(common::Console& c, int limit, double record_count);

class MultimateExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return false; }
  bool refuses(common::Console& c, double record_count, const FieldSelection& selection) override;
  // No screen: takes today's date for the header.
  ScreenEnd options(common::Console& c) override;
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  formats::MultimateDate today_;
  std::vector<SelectedField> fields_;
  std::optional<formats::MultimateWriter> writer_;
  std::vector<std::string> dates_;
  std::vector<std::string_view> values_;
};

}  // namespace kv::exporter
