// SYLK files on the export side: the writer that turns the walk's records into the SYLK codec's
// fields (formats/sylk_writer.h). No options screen; the header's bounds need the exact count of
// the records the range delivers.
//
//   header    ID, default format, bounds (records + 1 rows, the selected fields as columns), the
//             names in row 1, the column widths
//   records   rows 2, 3, ...: one cell per selected field
//   trailer   window, end
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_format.h"
#include "formats/sylk_writer.h"

namespace kv::exporter {

class SylkExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return true; }
  bool writes_text() const override { return true; }
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  std::optional<formats::SylkWriter> writer_;
  std::vector<formats::SylkField> cells_;
  std::vector<std::string> dates_;
};

// The record count of a header: the count the range was counted to deliver, 0..65535.
uint32_t header_record_count(double record_count);

}  // namespace kv::exporter
