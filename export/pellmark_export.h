// Pellmark II databases on the export side (menu letter A, "Pellmark II --  Ver. 2"): the output
// dialog's texts and the writer of the three files through the Pellmark II codec
// (formats/pellmark_files.h, pellmark_header.h, pellmark_records.h).
//
// The dialog lists the Pellmark II databases of the directory (descriptor files, shown without
// "DR") and takes names of at most 6 characters; it proposes the first 6 characters of the
// database's name. For the chosen name N: N + "HD.DTA" (the header, written first), N + "IX.DTA"
// (one record per record delivered), N + "DR.DTA" (the descriptor with the number of records
// written and the date of the day the transfer began, written last). Existing files are replaced.
//
// Report: fields past the 40th (left out), fields wider than 60 (cut to 60) and the values that lost
// characters other than blanks on the way each get a line on the Transfer Complete screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "formats/pellmark_records.h"

namespace kv::exporter {

class PellmarkExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return false; }
  bool writes_own_files() const override { return true; }
  std::string proposed_name(const common::SharedBlock& shared) const override;
  // No screen: takes the date for the descriptor.
  ScreenEnd options(common::Console& c) override;
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  std::string file_name(const TransferRecord& record, std::string_view role) const;

  std::string today_;
  formats::PellmarkLayout layout_;
  std::optional<formats::PellmarkRecordWriter> writer_;
  std::vector<size_t> fields_;  // the exported fields, 1-based
  std::vector<std::string> dates_;
  std::vector<std::string_view> views_;
  uint32_t written_ = 0;
};

}  // namespace kv::exporter
