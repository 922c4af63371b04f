// DIF files on the export side: the writer that turns the walk's records into the DIF codec's
// fields (formats/dif_writer.h). No options screen; the header's tuple count needs the exact count
// of the records the range delivers.
//
//   header    TABLE, VECTORS (the selected fields), TUPLES (records + 1), DATA; the names tuple
//   records   one tuple per record, one item per selected field
//   trailer   EOD
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_format.h"
#include "formats/dif_writer.h"

namespace kv::exporter {

class DifExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return true; }
  bool writes_text() const override { return true; }
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  std::optional<formats::DifWriter> writer_;
  std::vector<formats::DifField> cells_;
  std::vector<std::string> dates_;
};

}  // namespace kv::exporter
