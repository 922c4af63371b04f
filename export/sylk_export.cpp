// The SYLK export; see sylk_export.h.
#include "export/sylk_export.h"

#include <algorithm>

#include "export/record_values.h"

namespace kv::exporter {

// Turns the selected fields of each record into SYLK rows through a writer that is created with
// the header, so write_header must run before the record and trailer calls. The header needs the
// record count in advance; it is limited to 0..65535 while still a double, because converting a
// negative or too large double to an unsigned integer is undefined: -1 gives 0 and 70000 gives
// 65535.
uint32_t header_record_count(double record_count) {
  return static_cast<uint32_t>(std::clamp(record_count, 0.0, 65535.0));
}

FormatTexts SylkExport::texts() const { return {"SYLK (MultiPlan) File", " S Y L K ", "SYLK", "*.SLK", "SLK", ".SLK"}; }

void SylkExport::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  std::vector<formats::SylkColumn> columns;
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (record.selection.FieldSelected[field]) columns.push_back({b.field_name[field], b.field_length[field]});
  }
  writer_.emplace(record.sink);
  writer_->WriteHeader(b.database_name, columns, header_record_count(record.RecordCount));
}

void SylkExport::write_record(TransferRecord& record) {
  // Cells and columns both follow ascending field order, which keeps each value under its own
  // name.
  SelectedCells(record.shared, record.selection, record.values, dates_, cells_);
  writer_->WriteRecord(cells_);
}

void SylkExport::write_trailer(TransferRecord&) { writer_->WriteTrailer(); }

}  // namespace kv::exporter
