// The DIF export; see dif_export.h.
#include "export/dif_export.h"

#include <string_view>

#include "export/record_values.h"
#include "export/sylk_export.h"

namespace kv::exporter {

// Passes the selected field names and then each record's cells to a DIF writer. write_header
// creates that writer, so it must run before write_record and write_trailer, which use it
// unchecked.
FormatTexts DifExport::texts() const {
  return {"VisiCalc / DIF File", " V I S I C A L C ", "DIF", "*.DIF", "DIF", ".DIF"};
}

void DifExport::write_header(TransferRecord& record) {
  std::vector<std::string_view> names;
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (record.selection.FieldSelected[field]) names.push_back(record.shared.field_name[field]);
  }
  writer_.emplace(record.sink);
  // The header states its size before any record is seen, so it relies on the RecordCount known
  // beforehand.
  writer_->WriteHeader(names.size(), header_record_count(record.RecordCount));
  writer_->WriteNames(names);
}

void DifExport::write_record(TransferRecord& record) {
  SelectedCells(record.shared, record.selection, record.values, dates_, cells_);
  writer_->WriteRecord(cells_);
}

void DifExport::write_trailer(TransferRecord&) { writer_->WriteEnd(); }

}  // namespace kv::exporter
