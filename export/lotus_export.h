// Lotus worksheets on the export side: the version menu " L o t u s   E x p o r t   M e n u ",
// then the export sequence with the output file dialog of the chosen kind (1-2-3 WKS or WK1,
// Symphony WRK or WR1), and the writer that turns the walk's records into worksheet rows
// (formats/lotus_writer.h).
//
// A worksheet takes 2,048 data rows. When the range delivers more records, the rows stop there and
// the report of the Transfer Complete screen says how many records were written and how many left
// out; the file is complete either way (DIMENSIONS, EOF record, end mark, zero fill).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "formats/lotus_layout.h"
#include "formats/lotus_writer.h"

namespace kv::exporter {

class LotusExport final : public ExportFormat {
 public:
  bool has_kind_menu() const override { return true; }
  ScreenEnd kind_menu(common::Console& c) override;
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return true; }
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

  // The kind written, as chosen on the version menu (1-2-3 version 2 until then).
  const formats::LotusVersion& version() const { return formats::kLotusVersions[version_]; }
  // The kind chosen without the menu: the index of `formats::kLotusVersions` (kept when out of range).
  void set_version(size_t index) {
    if (index < formats::kLotusVersions.size()) version_ = index;
  }

 private:
  size_t version_ = 1;
  std::optional<formats::LotusWriter> writer_;
  std::vector<formats::LotusField> fields_;
  std::vector<size_t> selected_;  // the 0-based value index of each column
  std::vector<std::string_view> values_;
};

}  // namespace kv::exporter
